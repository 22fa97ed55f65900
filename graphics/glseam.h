// GlSeam: the one thin interface through which the render device reaches OpenGL.
// RealGlSeam forwards every call to the GL of the current context; NullGlSeam needs no GL at all:
// it counts draw calls per primitive kind, keeps the state the device set, and (when recording is
// on) keeps a copy of every draw's vertices, indices and state so tests can read them back.
// NullGlSeam is the active seam until a host with a real context installs RealGlSeam.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class GlSeam {
public:
    virtual ~GlSeam() {}

    // [SECTION] Fixed-function state
    virtual void Enable(GLenum cap) = 0;
    virtual void Disable(GLenum cap) = 0;
    virtual void BlendFunc(GLenum src, GLenum dst) = 0;
    virtual void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) = 0;
    virtual void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) = 0;
    virtual void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) = 0;
    virtual void Clear(GLbitfield mask) = 0;
    virtual void MatrixMode(GLenum mode) = 0;
    virtual void LoadIdentity() = 0;
    virtual void Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                       GLdouble zFar) = 0;
    virtual void PixelStorei(GLenum name, GLint value) = 0;
    virtual GLenum GetError() = 0;

    // [SECTION] Client arrays and draw calls
    virtual void EnableClientState(GLenum array) = 0;
    virtual void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* ptr) = 0;
    virtual void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* ptr) = 0;
    virtual void ColorPointer(GLint size, GLenum type, GLsizei stride, const void* ptr) = 0;
    virtual void DrawArrays(GLenum mode, GLint first, GLsizei count) = 0;
    virtual void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) = 0;

    // [SECTION] Textures and pixels
    virtual GLuint GenTexture() = 0;
    virtual void DeleteTexture(GLuint texture) = 0;
    virtual void BindTexture(GLenum target, GLuint texture) = 0;
    virtual void TexParameteri(GLenum target, GLenum name, GLint value) = 0;
    virtual void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h,
                            GLint border, GLenum format, GLenum type, const void* data) = 0;
    virtual void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                               GLenum format, GLenum type, const void* data) = 0;
    virtual void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                            void* data) = 0;
};

// The active seam. vx_gl_set(nullptr) goes back to the built-in NullGlSeam.
GlSeam* vx_gl();
void vx_gl_set(GlSeam* seam);

class RealGlSeam : public GlSeam {
public:
    void Enable(GLenum cap) override;
    void Disable(GLenum cap) override;
    void BlendFunc(GLenum src, GLenum dst) override;
    void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) override;
    void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) override;
    void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override;
    void Clear(GLbitfield mask) override;
    void MatrixMode(GLenum mode) override;
    void LoadIdentity() override;
    void Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
               GLdouble zFar) override;
    void PixelStorei(GLenum name, GLint value) override;
    GLenum GetError() override;
    void EnableClientState(GLenum array) override;
    void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* ptr) override;
    void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* ptr) override;
    void ColorPointer(GLint size, GLenum type, GLsizei stride, const void* ptr) override;
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override;
    void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override;
    GLuint GenTexture() override;
    void DeleteTexture(GLuint texture) override;
    void BindTexture(GLenum target, GLuint texture) override;
    void TexParameteri(GLenum target, GLenum name, GLint value) override;
    void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h,
                    GLint border, GLenum format, GLenum type, const void* data) override;
    void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                       GLenum format, GLenum type, const void* data) override;
    void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                    void* data) override;
};

// One vertex as a draw call read it through the client array pointers.
struct NullVertex {
    float x = 0, y = 0;  // position in device pixels
    float u = 0, v = 0;  // texture coordinates (0 when no texture-coordinate array is set)
    uint8_t rgba[4] = {0, 0, 0, 0};
};

// One recorded draw call and the state it ran under.
struct NullDraw {
    GLenum mode = 0;
    bool indexed = false;  // DrawElements (quads) rather than DrawArrays
    int first = 0;         // first vertex (DrawArrays)
    int count = 0;         // vertices (DrawArrays) or indices (DrawElements)
    std::vector<NullVertex>
        vertices;  // DrawArrays: first..first+count-1; DrawElements: 0..max index
    std::vector<uint16_t> indices;
    bool textured = false;  // GL_TEXTURE_2D enabled
    GLuint texture = 0;     // texture bound at the time
    GLenum blendSrc = 0, blendDst = 0;
    bool scissored = false;
    int scissor[4] = {0, 0, 0, 0};
};

// A texture upload (TexImage2D or TexSubImage2D) as recorded.
struct NullUpload {
    GLuint texture = 0;
    bool sub = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool hasData = false;
};

class NullGlSeam : public GlSeam {
public:
    // Counting is always on; copies of draws and uploads are kept only while recording is on.
    void SetRecording(bool on) { recording_ = on; }
    // Make TexImage2D refuse sizes that are not powers of two (GL_INVALID_VALUE), as old GL did.
    void SetPowerOfTwoOnly(bool on) { powerOfTwoOnly_ = on; }
    // Forget counts and records (state such as blend, scissor and bound texture is kept).
    void ResetCounts();

    int DrawCalls() const { return drawCalls_; }
    int DrawCalls(GLenum mode) const;
    const std::vector<NullDraw>& Draws() const { return draws_; }
    const std::vector<NullUpload>& Uploads() const { return uploads_; }
    int Clears() const { return clears_; }

    bool IsEnabled(GLenum cap) const { return enabled_.count(cap) != 0; }
    GLenum BlendSrc() const { return blendSrc_; }
    GLenum BlendDst() const { return blendDst_; }
    const int* ScissorBox() const { return scissor_; }
    const GLfloat* ClearColorValue() const { return clearColor_; }
    GLuint BoundTexture() const { return boundTexture_; }
    const std::vector<GLuint>& DeletedTextures() const { return deleted_; }
    // Allocated size of a texture (0, 0 when never allocated).
    int TextureWidth(GLuint texture) const;
    int TextureHeight(GLuint texture) const;

    void Enable(GLenum cap) override { enabled_.insert(cap); }
    void Disable(GLenum cap) override { enabled_.erase(cap); }
    void BlendFunc(GLenum src, GLenum dst) override;
    void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) override;
    void Viewport(GLint, GLint, GLsizei, GLsizei) override {}
    void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override;
    void Clear(GLbitfield) override { ++clears_; }
    void MatrixMode(GLenum) override {}
    void LoadIdentity() override {}
    void Ortho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) override {}
    void PixelStorei(GLenum, GLint) override {}
    GLenum GetError() override;
    void EnableClientState(GLenum) override {}
    void VertexPointer(GLint, GLenum, GLsizei stride, const void* ptr) override;
    void TexCoordPointer(GLint, GLenum, GLsizei stride, const void* ptr) override;
    void ColorPointer(GLint, GLenum, GLsizei stride, const void* ptr) override;
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override;
    void DrawElements(GLenum mode, GLsizei count, GLenum, const void* indices) override;
    GLuint GenTexture() override { return ++lastTexture_; }
    void DeleteTexture(GLuint texture) override { deleted_.push_back(texture); }
    void BindTexture(GLenum, GLuint texture) override { boundTexture_ = texture; }
    void TexParameteri(GLenum, GLenum, GLint) override {}
    void TexImage2D(GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum,
                    const void* data) override;
    void TexSubImage2D(GLenum, GLint, GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum,
                       const void* data) override;
    // Fills each pixel with the 32-bit value (GL row << 16) | GL column, so callers can check
    // which rectangle was read and in which row order.
    void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum, void* data) override;

private:
    // Where a client array lives: base address and stride in bytes.
    struct ArrayPointer {
        const unsigned char* base = nullptr;
        int stride = 0;
    };

    NullVertex ReadVertex(int index) const;
    void Record(NullDraw draw, int firstVertex, int vertexCount);

    bool recording_ = false;
    bool powerOfTwoOnly_ = false;
    int drawCalls_ = 0;
    std::map<GLenum, int> drawCallsByMode_;
    std::vector<NullDraw> draws_;
    std::vector<NullUpload> uploads_;
    int clears_ = 0;

    std::set<GLenum> enabled_;
    GLenum blendSrc_ = 0, blendDst_ = 0;
    int scissor_[4] = {0, 0, 0, 0};
    GLfloat clearColor_[4] = {0, 0, 0, 0};
    GLenum error_ = GL_NO_ERROR;
    ArrayPointer position_, texCoord_, color_;
    GLuint lastTexture_ = 0;
    GLuint boundTexture_ = 0;
    std::vector<GLuint> deleted_;
    std::map<GLuint, std::pair<int, int>> textureSizes_;
};
