// The GL seam: the active-seam switch, RealGlSeam (straight OpenGL calls) and NullGlSeam (no GL;
// counts, state and optional copies of every draw for tests and headless runs).
#include "graphics/glseam.h"

#include <algorithm>
#include <cstring>

namespace {

// Built on the first call, so it is ready even for static initialisers elsewhere. Every later call
// returns the same instance, with its counts and state carried on.
NullGlSeam& defaultSeam() {
    static NullGlSeam seam;
    return seam;
}

// Not owned: the installer keeps the object alive while it is active. Null selects the default
// seam.
GlSeam* activeSeam = nullptr;

// Clearing the lowest set bit leaves zero only when there was just one: 64 & 63 is 0, but 48 & 47
// is 32. The n > 0 test keeps out 0, which would pass the bit test.
bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

}  // namespace

// Never null. The choice is made at each call, so a pointer held across vx_gl_set still reaches
// the previous seam.
GlSeam* vx_gl() {
    return activeSeam ? activeSeam : &defaultSeam();
}

// Only the pointer changes: no state, texture names or counts move from the old seam to the new
// one.
void vx_gl_set(GlSeam* seam) {
    activeSeam = seam;
}

// [SECTION] RealGlSeam

void RealGlSeam::Enable(GLenum cap) {
    glEnable(cap);
}
void RealGlSeam::Disable(GLenum cap) {
    glDisable(cap);
}
void RealGlSeam::BlendFunc(GLenum src, GLenum dst) {
    glBlendFunc(src, dst);
}
void RealGlSeam::Scissor(GLint x, GLint y, GLsizei w, GLsizei h) {
    glScissor(x, y, w, h);
}
void RealGlSeam::Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    glViewport(x, y, w, h);
}
void RealGlSeam::ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    glClearColor(r, g, b, a);
}
void RealGlSeam::Clear(GLbitfield mask) {
    glClear(mask);
}
void RealGlSeam::MatrixMode(GLenum mode) {
    glMatrixMode(mode);
}
void RealGlSeam::LoadIdentity() {
    glLoadIdentity();
}
void RealGlSeam::Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                       GLdouble zFar) {
    glOrtho(left, right, bottom, top, zNear, zFar);
}
void RealGlSeam::PixelStorei(GLenum name, GLint value) {
    glPixelStorei(name, value);
}
GLenum RealGlSeam::GetError() {
    return glGetError();
}
void RealGlSeam::EnableClientState(GLenum array) {
    glEnableClientState(array);
}
// GL keeps the address of a client array and reads it at the draw call, so the memory must stay
// valid until then.
void RealGlSeam::VertexPointer(GLint size, GLenum type, GLsizei stride, const void* ptr) {
    glVertexPointer(size, type, stride, ptr);
}
void RealGlSeam::TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* ptr) {
    glTexCoordPointer(size, type, stride, ptr);
}
void RealGlSeam::ColorPointer(GLint size, GLenum type, GLsizei stride, const void* ptr) {
    glColorPointer(size, type, stride, ptr);
}
void RealGlSeam::DrawArrays(GLenum mode, GLint first, GLsizei count) {
    glDrawArrays(mode, first, count);
}
void RealGlSeam::DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    glDrawElements(mode, count, type, indices);
}
GLuint RealGlSeam::GenTexture() {
    // Stays 0, which is never a generated texture name, if GL fails to supply one.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}
void RealGlSeam::DeleteTexture(GLuint texture) {
    glDeleteTextures(1, &texture);
}
void RealGlSeam::BindTexture(GLenum target, GLuint texture) {
    glBindTexture(target, texture);
}
void RealGlSeam::TexParameteri(GLenum target, GLenum name, GLint value) {
    glTexParameteri(target, name, value);
}
void RealGlSeam::TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h,
                            GLint border, GLenum format, GLenum type, const void* data) {
    glTexImage2D(target, level, internalFormat, w, h, border, format, type, data);
}
void RealGlSeam::TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                               GLenum format, GLenum type, const void* data) {
    glTexSubImage2D(target, level, x, y, w, h, format, type, data);
}
void RealGlSeam::ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                            void* data) {
    glReadPixels(x, y, w, h, format, type, data);
}

// [SECTION] NullGlSeam: state

void NullGlSeam::ResetCounts() {
    // The enabled caps, texture sizes, deleted names and any pending error outlive the reset too.
    drawCalls_ = 0;
    drawCallsByMode_.clear();
    draws_.clear();
    uploads_.clear();
    clears_ = 0;
}

int NullGlSeam::DrawCalls(GLenum mode) const {
    // find rather than operator[], which would add an entry for every mode merely asked about.
    auto it = drawCallsByMode_.find(mode);
    return it == drawCallsByMode_.end() ? 0 : it->second;
}

int NullGlSeam::TextureWidth(GLuint texture) const {
    auto it = textureSizes_.find(texture);
    return it == textureSizes_.end() ? 0 : it->second.first;
}

int NullGlSeam::TextureHeight(GLuint texture) const {
    auto it = textureSizes_.find(texture);
    return it == textureSizes_.end() ? 0 : it->second.second;
}

void NullGlSeam::BlendFunc(GLenum src, GLenum dst) {
    blendSrc_ = src;
    blendDst_ = dst;
}

// Stored whether or not GL_SCISSOR_TEST is enabled; Record notes the switch separately.
void NullGlSeam::Scissor(GLint x, GLint y, GLsizei w, GLsizei h) {
    scissor_[0] = x;
    scissor_[1] = y;
    scissor_[2] = w;
    scissor_[3] = h;
}

void NullGlSeam::ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    clearColor_[0] = r;
    clearColor_[1] = g;
    clearColor_[2] = b;
    clearColor_[3] = a;
}

GLenum NullGlSeam::GetError() {
    // Reading clears the error, as in GL, so a second call returns GL_NO_ERROR. Several refused
    // uploads before a read still give one error.
    GLenum error = error_;
    error_ = GL_NO_ERROR;
    return error;
}

// [SECTION] NullGlSeam: client arrays and draws

void NullGlSeam::VertexPointer(GLint, GLenum, GLsizei stride, const void* ptr) {
    position_ = {static_cast<const unsigned char*>(ptr), stride};
}

void NullGlSeam::TexCoordPointer(GLint, GLenum, GLsizei stride, const void* ptr) {
    texCoord_ = {static_cast<const unsigned char*>(ptr), stride};
}

void NullGlSeam::ColorPointer(GLint, GLenum, GLsizei stride, const void* ptr) {
    color_ = {static_cast<const unsigned char*>(ptr), stride};
}

// Expects two floats for position, two for texture coordinates and four colour bytes, since the
// size and type arguments are dropped. The stride is used as given: with 20, vertex 3 starts at
// byte 60. An array with a null base leaves its defaults.
NullVertex NullGlSeam::ReadVertex(int index) const {
    NullVertex vertex;
    if (position_.base) std::memcpy(&vertex.x, position_.base + index * position_.stride, 8);
    if (texCoord_.base) std::memcpy(&vertex.u, texCoord_.base + index * texCoord_.stride, 8);
    if (color_.base) std::memcpy(vertex.rgba, color_.base + index * color_.stride, 4);
    return vertex;
}

void NullGlSeam::Record(NullDraw draw, int firstVertex, int vertexCount) {
    ++drawCalls_;
    ++drawCallsByMode_[draw.mode];
    // Leaves before touching client memory, so plain counting never dereferences the array
    // pointers.
    if (!recording_) return;
    // Copied now because the caller may refill its vertex buffer after the draw.
    for (int i = 0; i < vertexCount; ++i) draw.vertices.push_back(ReadVertex(firstVertex + i));
    draw.textured = IsEnabled(GL_TEXTURE_2D);
    draw.texture = boundTexture_;
    draw.blendSrc = blendSrc_;
    draw.blendDst = blendDst_;
    draw.scissored = IsEnabled(GL_SCISSOR_TEST);
    std::copy(scissor_, scissor_ + 4, draw.scissor);
    draws_.push_back(std::move(draw));
}

void NullGlSeam::DrawArrays(GLenum mode, GLint first, GLsizei count) {
    NullDraw draw;
    draw.mode = mode;
    draw.first = first;
    draw.count = count;
    Record(std::move(draw), first, count);
}

// Indices are always GL_UNSIGNED_SHORT on this device.
void NullGlSeam::DrawElements(GLenum mode, GLsizei count, GLenum, const void* indices) {
    NullDraw draw;
    draw.mode = mode;
    draw.indexed = true;
    draw.count = count;
    int vertexCount = 0;
    // The index list is read only while recording; otherwise vertexCount stays 0 and Record merely
    // counts.
    if (recording_) {
        const uint16_t* list = static_cast<const uint16_t*>(indices);
        draw.indices.assign(list, list + count);
        // Indices 0, 1, 2, 0, 2, 3 give 4 vertices. Copying from vertex 0 lets the recorded
        // indices address draw.vertices directly. The sum is an int, so index 65535 gives 65536
        // without wrapping.
        for (uint16_t index : draw.indices) vertexCount = std::max(vertexCount, index + 1);
    }
    Record(std::move(draw), 0, vertexCount);
}

// [SECTION] NullGlSeam: textures and pixels

void NullGlSeam::TexImage2D(GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum,
                            const void* data) {
    // A refused upload leaves the old size and the upload list untouched: 64 by 48 fails because
    // of the 48.
    if (powerOfTwoOnly_ && !(isPowerOfTwo(w) && isPowerOfTwo(h))) {
        error_ = GL_INVALID_VALUE;
        return;
    }
    // Filed under the bound texture, so BindTexture must come first; a later allocation replaces
    // the size.
    textureSizes_[boundTexture_] = {w, h};
    if (recording_) uploads_.push_back({boundTexture_, false, 0, 0, w, h, data != nullptr});
}

void NullGlSeam::TexSubImage2D(GLenum, GLint, GLint x, GLint y, GLsizei w, GLsizei h, GLenum,
                               GLenum, const void* data) {
    // Replaces part of an existing image, so the recorded texture size does not change.
    if (recording_) uploads_.push_back({boundTexture_, true, x, y, w, h, data != nullptr});
}

void NullGlSeam::ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum, void* data) {
    // The buffer needs w * h 32-bit values, with rows packed without padding and the lowest GL row
    // first. Reading from x 5, y 2 with w 4, row 1, column 3 lands in out[7] as (3 << 16) | 8.
    uint32_t* out = static_cast<uint32_t*>(data);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            out[row * w + col] = (static_cast<uint32_t>(y + row) << 16) | (x + col);
}
