// Object's identity operations and its debug text.
#include "object.h"

#include <cstdint>

int Object::Compare(Object* other) {
    return static_cast<int>(reinterpret_cast<intptr_t>(this) - reinterpret_cast<intptr_t>(other));
}

String Object::debug() {
    return String("+Object\n");
}
