// String: reference-counted blocks of 16-bit code units, number formatting, the text operations,
// the 8-bit C-string view, UTF-8 output, the text-file decoder String::Load and the byte-exact
// file-name conversions.
#include "vstring.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <vector>

#include "errors.h"
#include "object.h"

// Implements immutable-style text handles over shared, counted blocks: an operation either returns
// another handle on an existing block or fills a new one. Blocks leave Rep::alloc with a count of
// 0, and the String that wraps them makes it 1, so a raw Rep must end up in a String or leak.
// Empty results share nullRep, a static block which release never frees. Longer results are
// gathered in a vector and copied once. Decoders turn file bytes into units, and the file-name
// pair converts both ways without losing a byte.
String::Rep String::nullRep = {1, 0, {0}};

// [SECTION] Representation
String::Rep* String::Rep::alloc(int length) {
    // Room for one unit is kept even at length 0. No terminator is stored, so readers must go by
    // length.
    size_t bytes =
        offsetof(Rep, data) + sizeof(Char) * static_cast<size_t>(length > 0 ? length : 1);
    Rep* rep = static_cast<Rep*>(std::malloc(bytes));
    if (!rep) vx_out_of_memory();
    rep->refcount = 0;
    rep->length = length;
    return rep;
}

void String::Rep::release() {
    // The count is compared before it drops, so the last handle frees the block. The address test
    // keeps the static empty block away from free whatever its count.
    if (refcount-- == 1 && this != &nullRep) std::free(this);
}

// A new block holding n units from `units`; n = 0 shares the empty block.
static String::Rep* copy_units(const Char* units, int n) {
    if (n <= 0) return &String::nullRep;
    String::Rep* rep = String::Rep::alloc(n);
    std::memcpy(rep->data, units, sizeof(Char) * n);
    return rep;
}

// A new block with one unit per byte, widened as signed or unsigned 8-bit values.
static String::Rep* widen_bytes(const char* text, int n, bool signedBytes) {
    std::vector<Char> units(n);
    for (int i = 0; i < n; ++i) {
        // The two widenings differ from 0x80 up: byte 0xE9 becomes unit 0xFFE9 when signed and
        // 0x00E9 when unsigned. The const char* constructor takes the first form, FromChars and
        // the number formatters the second.
        units[i] = signedBytes ? static_cast<Char>(static_cast<signed char>(text[i]))
                               : static_cast<Char>(static_cast<unsigned char>(text[i]));
    }
    return copy_units(units.data(), n);
}

String::String() : rep_(&nullRep) {
    rep_->retain();
}
String::String(const String& s) : rep_(s.rep_) {
    rep_->retain();
}
String::String(Rep* rep) : rep_(rep) {
    // Brings a block fresh from Rep::alloc from 0 to 1, and adds one more owner to a block already
    // in use, such as nullRep.
    rep_->retain();
}
String::String(const Char* units, int n) : String(copy_units(units, n)) {}
String::String(const char* text)
    : String(widen_bytes(text, static_cast<int>(std::strlen(text)), true)) {}
String::~String() {
    rep_->release();
}

String::String(String&& s) noexcept : rep_(s.rep_) {
    // The source must still point at a block, because its destructor will release one; the retain
    // below pays for that release.
    s.rep_ = &nullRep;
    nullRep.retain();
}

String& String::operator=(const String& s) {
    // Retain comes before release so that assigning a string to itself, or to another handle on
    // the same block, cannot free the block in between.
    s.rep_->retain();
    rep_->release();
    rep_ = s.rep_;
    return *this;
}

String& String::operator=(String&& s) noexcept {
    // Without this test a self-move could free the block and then go on pointing at it.
    if (this != &s) {
        rep_->release();
        rep_ = s.rep_;
        s.rep_ = &nullRep;
        nullRep.retain();
    }
    return *this;
}

String String::FromChars(const char* text, int n) {
    return String(widen_bytes(text, n, false));
}

// [SECTION] Numbers
static String::Rep* format_int(int value) {
    // The longest result, -2147483648, takes 11 characters and the terminator.
    char text[16];
    int n = std::snprintf(text, sizeof text, "%i", value);
    return widen_bytes(text, n, false);
}

// "%.17lg" of the value as a double, plus ".0" when there is neither point nor exponent.
static String::Rep* format_float(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.17lg", static_cast<double>(value));
    // Keeps a whole float distinguishable from an int: 2 prints as "2" and becomes "2.0". 0.1f
    // already has a point and gives 0.10000000149011612, while 1e20f has an exponent and stays as
    // printed.
    if (!std::strchr(text, 'e') && !std::strchr(text, '.')) std::strcat(text, ".0");
    return widen_bytes(text, static_cast<int>(std::strlen(text)), false);
}

String::String(int value) : String(format_int(value)) {}
String::String(float value) : String(format_float(value)) {}

int String::ToInt() const {
    // atoi's rules, without its undefined overflow: strtol, narrowed as glibc's atoi does.
    return static_cast<int>(std::strtol(CString(*this).c_str(), nullptr, 10));
}

// [SECTION] Operations
String String::operator+(const String& s) const {
    // With one side empty the other's block is shared, and nothing is allocated.
    if (IsEmpty()) return s;
    if (s.IsEmpty()) return *this;
    Rep* rep = Rep::alloc(Length() + s.Length());
    std::memcpy(rep->data, Data(), sizeof(Char) * Length());
    std::memcpy(rep->data + Length(), s.Data(), sizeof(Char) * s.Length());
    return String(rep);
}

String& String::operator+=(const String& s) {
    // Builds a new block rather than growing the old one, since other handles may share it.
    // Appending in a loop therefore copies the whole text each time; UnitBuilder avoids that.
    return *this = *this + s;
}

bool String::operator==(const String& s) const {
    // Equal lengths are established first, so memcmp stays inside both blocks.
    return Length() == s.Length() && std::memcmp(Data(), s.Data(), sizeof(Char) * Length()) == 0;
}

bool String::operator<(const String& s) const {
    int n = Length() < s.Length() ? Length() : s.Length();
    // Compares unit by unit because memcmp would order by the bytes in memory, which on a
    // little-endian machine puts the low half first. When one text is a prefix of the other, the
    // shorter sorts first.
    for (int i = 0; i < n; ++i)
        if (Data()[i] != s.Data()[i]) return Data()[i] < s.Data()[i];
    return Length() < s.Length();
}

String String::Slice(int from, int to) const {
    int n = Length();
    // Negative positions count from the end, and from is clamped to 0..n. For "hello", Slice(-3,
    // -1) becomes from 2, to 4 and gives "ll". A to that is still negative after adding n needs no
    // clamp, as the next test returns the empty string.
    from = from < 0 ? (from + n > 0 ? from + n : 0) : (from < n ? from : n);
    to = to < 0 ? to + n : (to < n ? to : n);
    if (to <= from) return String();
    if (from == 0 && to == n) return *this;
    return String(Data() + from, to - from);
}

int String::Find(const String& find, int start) const {
    if (start < 0) start = 0;
    // The bound keeps the comparison inside the text. An empty search text matches at once at
    // start, provided start is not beyond the end, so callers that loop must exclude it.
    for (int i = start; i + find.Length() <= Length(); ++i)
        if (std::memcmp(Data() + i, find.Data(), sizeof(Char) * find.Length()) == 0) return i;
    return -1;
}

bool String::StartsWith(const String& s) const {
    return s.Length() <= Length() && std::memcmp(Data(), s.Data(), sizeof(Char) * s.Length()) == 0;
}

bool String::EndsWith(const String& s) const {
    // The length test must come first, or the offset below would fall before the start of the
    // data.
    return s.Length() <= Length() &&
           std::memcmp(Data() + Length() - s.Length(), s.Data(), sizeof(Char) * s.Length()) == 0;
}

Array<String> String::Split(const String& separator) const {
    // An empty separator would make the search loop below match forever at one position, so the
    // text is cut into single units instead; an empty text then gives an empty array.
    if (separator.IsEmpty()) {
        Array<String> units(Length());
        for (int i = 0; i < Length(); ++i) units[i] = String(Data() + i, 1);
        return units;
    }
    // Adjacent and trailing separators yield empty pieces: "a,b,," split at "," has starts 0, 2,
    // 4, 5 and gives "a", "b", "", "". The resulting array needs no root while it is being filled,
    // because the collector runs only between the host's calls.
    std::vector<int> starts{0};  // start of each piece; a piece ends where the next separator is
    for (int at = Find(separator); at >= 0; at = Find(separator, at + separator.Length()))
        starts.push_back(at + separator.Length());
    // No separator was found: the single element shares this string's block.
    if (starts.size() == 1) return Array<String>(this, 1);
    Array<String> pieces(static_cast<int>(starts.size()));
    for (size_t i = 0; i < starts.size(); ++i) {
        int end = i + 1 < starts.size() ? starts[i + 1] - separator.Length() : Length();
        pieces[static_cast<int>(i)] = Slice(starts[i], end);
    }
    return pieces;
}

// Collects code units for results built from many pieces, copied once at the end.
namespace {
struct UnitBuilder {
    std::vector<Char> units;
    void add(const Char* p, int n) { units.insert(units.end(), p, p + n); }
    void add(const String& s) { add(s.Data(), s.Length()); }
    String build() const { return String(units.data(), static_cast<int>(units.size())); }
};
}  // namespace

String String::Join(const Array<String>& parts) const {
    // The string itself is the separator, so a single part is returned as it is, sharing its
    // block. No parts at all give the empty string.
    if (parts.Length() == 1) return parts[0];
    UnitBuilder joined;
    for (int i = 0; i < parts.Length(); ++i) {
        if (i > 0) joined.add(*this);
        joined.add(parts[i]);
    }
    return joined.build();
}

String String::Replace(const String& find, const String& with) const {
    // An empty search text counts as not found, since done would never move past an empty match.
    int at = find.IsEmpty() ? -1 : Find(find);
    if (at < 0) return *this;
    UnitBuilder result;
    int done = 0;
    // The search goes on in the original text after the match, so inserted text is never searched
    // again: replacing "a" by "aa" in "aa" gives "aaaa" and ends.
    for (; at >= 0; at = Find(find, done)) {
        result.add(Data() + done, at - done);
        result.add(with);
        done = at + find.Length();
    }
    result.add(Data() + done, Length() - done);
    return result.build();
}

// Maps every unit through a C wide-character case function.
static String map_units(const String& s, wint_t (*map)(wint_t)) {
    std::vector<Char> units(s.Data(), s.Data() + s.Length());
    // Each unit maps to exactly one unit, so the length cannot change, and the two halves of a
    // surrogate pair are mapped separately. The result follows the C library's current locale.
    for (Char& u : units) u = static_cast<Char>(map(u));
    return String(units.data(), s.Length());
}

String String::ToLower() const {
    return map_units(*this, std::towlower);
}

String String::ToUpper() const {
    return map_units(*this, std::towupper);
}

// [SECTION] 8-bit and UTF-8 views
String::CString::CString(const String& s) {
    // One block holds an int owner count, then the bytes and a terminating 0; copies share it.
    data_ = static_cast<char*>(std::malloc(sizeof(int) + s.Length() + 1));
    if (!data_) vx_out_of_memory();
    *reinterpret_cast<int*>(data_) = 1;
    char* bytes = data_ + sizeof(int);
    // Only the low byte survives, so 0xFFE9 and 0x00E9 both return to byte 0xE9 whichever way they
    // were widened, while U+0141 turns into 0x41, "A".
    for (int i = 0; i < s.Length(); ++i) bytes[i] = static_cast<char>(s.Data()[i] & 0xFF);
    bytes[s.Length()] = 0;
}

String::CString::CString(const CString& other) : data_(other.data_) {
    ++*reinterpret_cast<int*>(data_);
}

String::CString& String::CString::operator=(const CString& other) {
    // Counting the new block first keeps it alive when both sides share it. The destructor call
    // then drops this view's hold on the old block before data_ is replaced.
    ++*reinterpret_cast<int*>(other.data_);
    this->~CString();
    data_ = other.data_;
    return *this;
}

String::CString::~CString() {
    if (--*reinterpret_cast<int*>(data_) == 0) std::free(data_);
}

namespace {
constexpr unsigned FIRST_ASTRAL = 0x10000;  // first code point beyond 16 bits

// UTF-8 of one code point: 1-3 bytes within 16 bits, 4 above.
void put_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < FIRST_ASTRAL) {
        // The top 4 bits go into the lead byte, then 6 and 6: U+20AC gives E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::string String::ToUtf8() const {
    std::string out;
    out.reserve(Length());
    // Each unit is encoded alone, so a surrogate pair comes out as two three-byte sequences;
    // ToFileName is the conversion that joins pairs.
    for (int i = 0; i < Length(); ++i) put_utf8(out, Data()[i]);
    return out;
}

// [SECTION] Text files
namespace {
constexpr size_t LOAD_BLOCK = 4096;

std::vector<unsigned char> read_all(FILE* file) {
    std::vector<unsigned char> bytes;
    size_t got = LOAD_BLOCK;
    // A short read ends the loop, be it end of file or a read error. A file of exactly 4096 bytes
    // takes a second read that returns 0. The file is left open for the caller.
    while (got == LOAD_BLOCK) {
        size_t old = bytes.size();
        bytes.resize(old + LOAD_BLOCK);
        got = std::fread(bytes.data() + old, 1, LOAD_BLOCK, file);
        bytes.resize(old + got);
    }
    return bytes;
}

// UTF-16 after a two-byte mark; a last odd byte is ignored.
std::vector<Char> decode_utf16(const std::vector<unsigned char>& b, bool bigEndian) {
    std::vector<Char> units;
    // Starts behind the mark. After FE FF, the bytes 00 41 give unit 0x0041; after FF FE the same
    // unit is stored as 41 00.
    for (size_t i = 2; i + 1 < b.size(); i += 2)
        units.push_back(bigEndian ? static_cast<Char>(b[i] << 8 | b[i + 1])
                                  : static_cast<Char>(b[i + 1] << 8 | b[i]));
    return units;
}

bool is_continuation(const std::vector<unsigned char>& b, size_t i) {
    // The range check makes a sequence cut off by the end of the data fail like any other
    // malformed one.
    return i < b.size() && (b[i] & 0xC0) == 0x80;
}

// One-, two- and three-byte UTF-8 from `start`; false on anything else.
bool decode_utf8(const std::vector<unsigned char>& b, size_t start, std::vector<Char>& units) {
    for (size_t i = start; i < b.size();) {
        unsigned c = b[i];
        if (c < 0x80) {
            units.push_back(static_cast<Char>(c));
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && is_continuation(b, i + 1)) {
            // Five bits and six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
            units.push_back(static_cast<Char>((c & 0x1F) << 6 | (b[i + 1] & 0x3F)));
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && is_continuation(b, i + 1) && is_continuation(b, i + 2)) {
            units.push_back(
                static_cast<Char>((c & 0x0F) << 12 | (b[i + 1] & 0x3F) << 6 | (b[i + 2] & 0x3F)));
            i += 3;
        } else {
            // Units decoded so far stay in the vector, so a caller must discard them on false.
            // Four-byte sequences end here as well.
            return false;
        }
    }
    return true;
}

// The text-file rules: a UTF-16 mark, else UTF-8 after an optional mark, else one unit per byte.
String decode_text(const std::vector<unsigned char>& b) {
    std::vector<Char> units;
    if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        units = decode_utf16(b, true);
    } else if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        units = decode_utf16(b, false);
    } else {
        size_t start = b.size() > 2 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
        // One malformed sequence switches the whole text to one unit per byte, and assign throws
        // away the partial result. "caf" followed by a lone E9 thus gives four units, the last
        // 0x00E9.
        if (!decode_utf8(b, start, units)) units.assign(b.begin() + start, b.end());
    }
    return String(units.data(), static_cast<int>(units.size()));
}
}  // namespace

String String::Load(FILE* file) {
    return decode_text(read_all(file));
}

String String::Decode(const unsigned char* bytes, size_t n) {
    return decode_text(std::vector<unsigned char>(bytes, bytes + n));
}

// [SECTION] File names
namespace {
constexpr unsigned ESCAPE_BASE = 0xDC00;  // a lone U+DC80..U+DCFF stands for byte 0x80..0xFF
constexpr unsigned HIGH_SURROGATE = 0xD800;
constexpr unsigned LOW_SURROGATE = 0xDC00;
constexpr unsigned SURROGATE_END = 0xE000;
constexpr unsigned LAST_CODE_POINT = 0x10FFFF;

// The code point of the well-formed UTF-8 sequence at `i` (shortest form, no surrogate, at most
// U+10FFFF), and its length in `size`; 0 in `size` when there is none.
unsigned next_code_point(const std::string& b, size_t i, size_t& size) {
    const unsigned lead = static_cast<unsigned char>(b[i]);
    // Failure is reported through size because 0 is itself a valid code point.
    size = 0;
    size_t need;
    unsigned cp, least;
    if (lead < 0x80) {
        size = 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        need = 2, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 3, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 4, cp = lead & 0x07, least = FIRST_ASTRAL;
    } else {
        return 0;
    }
    if (i + need > b.size()) return 0;
    for (size_t k = 1; k < need; ++k) {
        const unsigned c = static_cast<unsigned char>(b[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (c & 0x3F);
    }
    // Overlong forms must be refused for the round trip to be exact: C0 AF would decode to 0x2F
    // and be written back as the single byte 2F. Surrogates are refused so that they cannot be
    // confused with escapes.
    if (cp < least || cp > LAST_CODE_POINT || (cp >= HIGH_SURROGATE && cp < SURROGATE_END))
        return 0;
    size = need;
    return cp;
}

bool is_high(unsigned u) {
    return u >= HIGH_SURROGATE && u < LOW_SURROGATE;
}
bool is_low(unsigned u) {
    return u >= LOW_SURROGATE && u < SURROGATE_END;
}
bool is_escape(unsigned u) {
    return u >= ESCAPE_BASE + 0x80 && u <= ESCAPE_BASE + 0xFF;
}
}  // namespace

String String::FromFileName(const std::string& bytes) {
    std::vector<Char> units;
    for (size_t i = 0; i < bytes.size();) {
        size_t size;
        unsigned cp = next_code_point(bytes, i, size);
        if (size == 0) {
            // Bytes below 0x80 always decode, so an escape lies in U+DC80..U+DCFF. Only one byte
            // is consumed, and decoding resumes at the next: ED A0 80 becomes three escapes.
            units.push_back(static_cast<Char>(ESCAPE_BASE + static_cast<unsigned char>(bytes[i])));
            i += 1;
            continue;
        }
        if (cp >= FIRST_ASTRAL) {
            // Splits the 20 bits above 0x10000 into two halves of 10: U+1F600 leaves 0xF600 and
            // gives D83D DE00.
            cp -= FIRST_ASTRAL;
            units.push_back(static_cast<Char>(HIGH_SURROGATE + (cp >> 10)));
            units.push_back(static_cast<Char>(LOW_SURROGATE + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<Char>(cp));
        }
        i += size;
    }
    return String(units.data(), static_cast<int>(units.size()));
}

// Units that no file name decodes to (a lone surrogate other than an escape) are written as
// ToUtf8 writes them.
std::string String::ToFileName() const {
    std::string out;
    out.reserve(Length());
    for (int i = 0; i < Length(); ++i) {
        const unsigned u = Data()[i];
        // Pairs are tested before escapes, because the low half of a pair may itself lie in the
        // escape range. D83D DE00 joins to 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (is_high(u) && i + 1 < Length() && is_low(Data()[i + 1])) {
            const unsigned low = Data()[++i];
            put_utf8(out, FIRST_ASTRAL + ((u - HIGH_SURROGATE) << 10) + (low - LOW_SURROGATE));
        } else if (is_escape(u)) {
            out += static_cast<char>(u - ESCAPE_BASE);
        } else {
            put_utf8(out, u);
        }
    }
    return out;
}

// [SECTION] Runs of strings in raw storage
void t_create(int n, String* dst) {
    // Constructs in place, since assignment would release whatever garbage the raw storage holds
    // as a block pointer. Array<String> relies on this for its fresh elements.
    for (int i = 0; i < n; ++i) new (dst + i) String();
}

void t_create(int n, String* dst, const String* src) {
    // Each copy shares its source's block. dst must hold no live strings, as their blocks would
    // never be released.
    for (int i = 0; i < n; ++i) new (dst + i) String(src[i]);
}

void t_destroy(int n, String* dst) {
    // Releases the blocks but leaves the storage to its owner; the array block's destructor calls
    // this before its memory is reused.
    for (int i = 0; i < n; ++i) dst[i].~String();
}
