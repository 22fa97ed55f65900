// Key numbering translations of the GLFW 3 adapter: GLFW 3 key codes to the 2.7 numbering the
// host's key table expects, and back (for asking GLFW 3 whether a 2.7 key is held).
#pragma once

int vx_glfw_KeyFrom3(int glfw3Key);  // 0 for keys without a 2.7 code
int vx_glfw_KeyTo3(int glfw27Key);   // -1 for codes without a GLFW 3 key
