// Key translations: GLFW 3 <-> 2.7 key codes (adapter) and the host's TransKey / KeyToChar
// (2.7 key codes -> host key codes of the input device, host key codes -> characters).
#include "host/keys.h"

#include "host/host.h"

namespace {

struct KeyPair {
    int from;
    int to;
};

// GLFW 3 special keys -> 2.7 codes; printable keys (below 256) are the same in both.
constexpr KeyPair GLFW3_TO_27[] = {
    {256, 257}, {257, 294}, {258, 293}, {259, 295}, {260, 296}, {261, 297}, {262, 286},
    {263, 285}, {264, 284}, {265, 283}, {266, 298}, {267, 299}, {268, 300}, {269, 301},
    {280, 320}, {281, 321}, {282, 319}, {284, 322}, {330, 316}, {331, 312}, {332, 313},
    {333, 314}, {334, 315}, {335, 318}, {336, 317}, {340, 287}, {341, 289}, {342, 291},
    {343, 323}, {344, 288}, {345, 290}, {346, 292}, {347, 324}, {348, 325}};
// The two runs of special keys that keep their order in every numbering: F-keys and keypad digits.
constexpr int GLFW3_F1 = 290, GLFW3_F25 = 314, GLFW3_KP0 = 320, GLFW3_KP9 = 329;
constexpr int GLFW27_F1 = 258, GLFW27_F12 = 269, GLFW27_KP0 = 302, GLFW27_KP9 = 311;
constexpr int HOST_F1 = 112, HOST_KP0 = 96;

// 2.7 codes 32..316 -> host key codes; codes not listed map to 0.
constexpr KeyPair HOST_KEYS[] = {
    {32, 32},   {34, 222},  {39, 222},  {44, 188},  {45, 189}, {46, 190},  {47, 191}, {59, 186},
    {61, 187},  {91, 219},  {92, 220},  {93, 221},  {96, 192}, {126, 192}, {257, 27}, {283, 38},
    {284, 40},  {285, 37},  {286, 39},  {287, 16},  {288, 16}, {289, 17},  {290, 17}, {293, 9},
    {294, 13},  {295, 8},   {296, 45},  {297, 46},  {298, 33}, {299, 34},  {300, 36}, {301, 35},
    {312, 111}, {313, 106}, {314, 109}, {315, 107}, {316, 110}};
constexpr int CURSOR_CHAR_BASE = 0x10000;
constexpr int DELETE_CHAR = 127;

template <int N>
int Lookup(const KeyPair (&table)[N], int key, bool forward, int missing) {
    for (const KeyPair& pair : table) {
        if ((forward ? pair.from : pair.to) == key) return forward ? pair.to : pair.from;
    }
    return missing;
}

}  // namespace

int vx_glfw_KeyFrom3(int key) {
    if (key >= 0 && key < 256) return key;
    if (key >= GLFW3_F1 && key <= GLFW3_F25) return key - GLFW3_F1 + GLFW27_F1;
    if (key >= GLFW3_KP0 && key <= GLFW3_KP9) return key - GLFW3_KP0 + GLFW27_KP0;
    return Lookup(GLFW3_TO_27, key, true, 0);
}

int vx_glfw_KeyTo3(int key) {
    if (key >= 32 && key < 256) return key;
    if (key >= GLFW27_F1 && key <= GLFW27_F1 + (GLFW3_F25 - GLFW3_F1))
        return key - GLFW27_F1 + GLFW3_F1;
    if (key >= GLFW27_KP0 && key <= GLFW27_KP9) return key - GLFW27_KP0 + GLFW3_KP0;
    return Lookup(GLFW3_TO_27, key, false, -1);
}

int VxGlfwGame::TransKey(int key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return key;
    if (key < 32 || key > 316) return 0;
    if (key >= GLFW27_F1 && key <= GLFW27_F12) return key - GLFW27_F1 + HOST_F1;
    if (key >= GLFW27_KP0 && key <= GLFW27_KP9) return key - GLFW27_KP0 + HOST_KP0;
    return Lookup(HOST_KEYS, key, true, 0);
}

int VxGlfwGame::KeyToChar(int code) {
    switch (code) {
        case 8:
        case 9:
        case 13:
        case 27:
            return code;
        case 46:
            return DELETE_CHAR;
    }
    if ((code >= 33 && code <= 40) || code == 45) return code + CURSOR_CHAR_BASE;
    return 0;
}
