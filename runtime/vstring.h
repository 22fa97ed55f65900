// String: immutable text of 16-bit code units shared by reference counting, with one static
// empty representation. Not collectable. Also the 8-bit C-string view and the text-file decoder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

template <class T>
class Array;

typedef uint16_t Char;  // one code unit

class String {
public:
    // One heap block: count, length, then `length` code units (not terminated).
    struct Rep {
        int refcount;
        int length;
        Char data[1];

        void retain() { ++refcount; }
        void release();
        static Rep* alloc(int length);  // refcount 0, contents uninitialised
    };
    static Rep nullRep;

    // Temporary 8-bit copy (low byte of each unit, zero terminated) to hand text to C functions.
    class CString {
    public:
        explicit CString(const String& s);
        CString(const CString& other);
        CString& operator=(const CString& other);
        ~CString();
        const char* c_str() const { return data_ ? data_ + sizeof(int) : ""; }
        operator const char*() const { return c_str(); }

    private:
        char* data_ = nullptr;  // [int refcount][bytes...][0]
    };

    String();
    String(const String& s);
    String(String&& s) noexcept;
    String(const Char* units, int n);
    String(const char* text);  // one unit per byte, bytes widened as signed 8-bit values
    explicit String(int value);
    explicit String(float value);
    ~String();
    String& operator=(const String& s);
    String& operator=(String&& s) noexcept;

    int Length() const { return rep_->length; }
    int operator[](int i) const { return rep_->data[i]; }
    const Char* Data() const { return rep_->data; }
    bool IsEmpty() const { return rep_->length == 0; }

    String operator+(const String& s) const;
    String& operator+=(const String& s);
    bool operator==(const String& s) const;
    bool operator!=(const String& s) const { return !(*this == s); }
    bool operator<(const String& s) const;  // code-unit order

    String Slice(int from) const { return Slice(from, Length()); }
    String Slice(int from, int to) const;
    Array<String> Split(const String& separator) const;
    String Join(const Array<String>& parts) const;
    String Replace(const String& find, const String& with) const;
    int Find(const String& find, int start = 0) const;  // index or -1
    bool StartsWith(const String& s) const;
    bool EndsWith(const String& s) const;
    String ToLower() const;
    String ToUpper() const;
    int ToInt() const;  // C atoi rules on the low bytes

    CString ToCString() const { return CString(*this); }
    std::string ToUtf8() const;  // UTF-8 bytes (units below 0x800 as 1-2 bytes, others as 3)
    static String FromChars(const char* text, int n);  // one unit per byte, zero-extended

    static String Load(FILE* file);  // whole text file: BOM / UTF-16 / UTF-8 / byte fallback
    static String Decode(const unsigned char* bytes, size_t n);  // Load's rules on bytes in memory

    // File names, which must reach the file system byte for byte: any byte string decodes to
    // units that encode back to the same bytes. Well-formed UTF-8 of 1-4 bytes decodes to its
    // character (above U+FFFF as a surrogate pair); each byte of anything else decodes to the
    // lone unit U+DC80 + byte, which encodes back as that byte.
    static String FromFileName(const std::string& bytes);
    std::string ToFileName() const;

    bool SharesRep(const String& s) const { return rep_ == s.rep_; }

private:
    explicit String(Rep* rep);  // takes a reference on rep
    Rep* rep_;
};

// Bulk helpers for runs of strings inside raw storage (array elements).
void t_create(int n, String* dst);
void t_create(int n, String* dst, const String* src);
void t_destroy(int n, String* dst);
