// The draw list: the draw state, the frame starter p_CLS2D, the recorders that append 15-float
// records to drawList during an update, and p_OnRender, which fits the virtual screen to the
// device and replays the records through the graphics API.
#include <algorithm>
#include <cmath>

#include "game/app.h"
#include "graphics/graphics.h"

namespace {
// p_Ink palette: red, green and blue multipliers by colour number; 0 and unknown numbers are grey.
constexpr int INK_COLOURS = 10;
constexpr float INK_PALETTE[INK_COLOURS][3] = {
    {0.3f, 0.3f, 0.3f},  // grey
    {1, 0.1f, 0.1f},     // 1 red
    {1, 0.5f, 0.1f},     // 2 orange
    {1, 1, 0.1f},        // 3 yellow
    {0.1f, 1, 0.1f},     // 4 green
    {0.1f, 1, 1},        // 5 cyan
    {0.1f, 0.1f, 1},     // 6 blue
    {0.5f, 0.1f, 1},     // 7 violet
    {1, 0.1f, 0.5f},     // 8 pink
    {1, 1, 1},           // 9 white
};

constexpr float PORTRAIT_STRETCH = 1.5f;  // portrait screens lay out 1.5 times the design size
constexpr float BAR_SHADE = 0.35f;        // bars beside a held level: its background, darkened
constexpr float MIN_BAR = 0.01f;          // device pixels; thinner bars are not drawn

float InkChannel(float multiplier, float brightness) {
    return std::clamp(multiplier * brightness * 255.0f, 0.0f, 255.0f);
}

// How the virtual screen lies on the device: device pixels per unit, the device pixel of virtual
// (0, 0) and the layout size in units. A virtual point (x, y) maps to origin + (x, y) * scale.
struct ScreenFit {
    float scale = 0;
    float originX = 0;
    float originY = 0;
    float layoutW = 0;
    float layoutH = 0;
};

// The covering fit: the design size (times 1.5 in portrait) covers the device with no bars; the
// larger of the two scales wins, the side that fixed the fit keeps the design size and the other
// shrinks. The margin (overscan) is O on the left and O * height / width at the top.
ScreenFit CoveringFit(float width, float height, float margin) {
    const float stretch = (height > width) ? PORTRAIT_STRETCH : 1.0f;
    const float designW = vx_Game_rawscrw * stretch;
    const float designH = vx_Game_rawscrh * stretch;
    const float sx = (width - 2 * margin) / designW;
    const float sy = (height - 2 * margin) / designH;
    const bool byHeight = sy > sx;
    const float k = byHeight ? height / designH : width / designW;  // pixels per layout unit
    ScreenFit fit;
    fit.scale = byHeight ? sy : sx;
    fit.originX = margin;
    fit.originY = width > 0 ? margin * height / width : 0;
    fit.layoutW = k > 0 ? width / k : vx_Game_jscrw;
    fit.layoutH = k > 0 ? height / k : vx_Game_jscrh;
    return fit;
}

// A layout of layoutW x layoutH units shown whole, as large as the device (less its margins)
// allows, centred. Depends only on the device and the layout, so repeated window changes never
// move it.
ScreenFit WholeFit(float width, float height, float margin, float layoutW, float layoutH) {
    ScreenFit fit;
    fit.layoutW = layoutW;
    fit.layoutH = layoutH;
    if (width <= 0 || height <= 0) return fit;
    const float marginY = margin * height / width;
    const float roomW = width - 2 * margin;
    const float roomH = height - 2 * marginY;
    fit.scale = std::min(roomW / layoutW, roomH / layoutH);
    fit.originX = margin + (roomW - fit.scale * layoutW) / 2;
    fit.originY = marginY + (roomH - fit.scale * layoutH) / 2;
    return fit;
}
}  // namespace

// [SECTION] Draw state
int c_MyApp::p_ResetDraw() {
    drawScaleX = 1;
    drawScaleY = 1;
    drawRotation = 0;
    drawRed = 255;
    drawGreen = 255;
    drawBlue = 255;
    drawAlpha = 1;
    drawBlend = BLEND_ALPHA;
    return 0;
}

int c_MyApp::p_SetSize(float sx, float sy) {
    drawScaleX = sx;
    drawScaleY = (sy == OPT_ARG) ? sx : sy;
    return 0;
}

int c_MyApp::p_SetRot(float angle) {
    drawRotation = -angle;
    return 0;
}

int c_MyApp::p_SetCol(float r, float g, float b, float a) {
    drawRed = r;
    drawGreen = g;
    drawBlue = b;
    if (a > OPT_ARG) drawAlpha = a;
    return 0;
}

int c_MyApp::p_Alpha(float a) {
    drawAlpha = a;
    return 0;
}

int c_MyApp::p_Ink(int colourNumber, float brightness) {
    int entry = (colourNumber > 0 && colourNumber < INK_COLOURS) ? colourNumber : 0;
    const float* multipliers = INK_PALETTE[entry];
    drawRed = InkChannel(multipliers[0], brightness);
    drawGreen = InkChannel(multipliers[1], brightness);
    drawBlue = InkChannel(multipliers[2], brightness);
    return 0;
}

int c_MyApp::p_CLS2D(float r, float g, float b, float a) {
    if (r != OPT_ARG) {
        bgRed = r;
        bgGreen = g;
        bgBlue = b;
        bgAlpha = a;
    }
    p_ResetDraw();
    drawCount = 0;
    return 0;
}

// [SECTION] Recorders
namespace {

// Writes slots 0-6 as given and copies alpha, colour and blend from the draw state. A full list
// (drawCount past DRAW_LAST_START) drops the record.
void AppendRecord(c_MyApp& app, float kind, float s1, float s2, float s3, float s4, float s5,
                  float s6) {
    using A = c_MyApp;
    if (app.drawCount > A::DRAW_LAST_START) return;
    float* rec = app.drawList.Data() + app.drawCount;
    rec[A::DR_KIND] = kind;
    rec[A::DR_X] = s1;
    rec[A::DR_Y] = s2;
    rec[A::DR_ROT] = s3;
    rec[A::DR_SX] = s4;
    rec[A::DR_SY] = s5;
    rec[A::DR_FRAME] = s6;
    rec[A::DR_ALPHA] = app.drawAlpha;
    rec[A::DR_RED] = app.drawRed;
    rec[A::DR_GREEN] = app.drawGreen;
    rec[A::DR_BLUE] = app.drawBlue;
    rec[A::DR_BLEND] = static_cast<float>(app.drawBlend);
    app.drawCount += A::DR_SIZE;
}

}  // namespace

int c_MyApp::p_DrawImg(float image, float x, float y, float frame) {
    AppendRecord(*this, image, x, y, drawRotation, drawScaleX, drawScaleY, frame);
    return 0;
}

int c_MyApp::p_Rect(float x, float y, float w, float h) {
    AppendRecord(*this, KIND_RECT, x, y, drawRotation, w, h, 0);
    return 0;
}

int c_MyApp::p_Oval(float cx, float cy, float rx, float ry) {
    AppendRecord(*this, KIND_OVAL, cx, cy, drawRotation, rx, ry, 0);
    return 0;
}

int c_MyApp::p_Line(float x1, float y1, float x2, float y2) {
    AppendRecord(*this, KIND_LINE, x1, y1, drawRotation, x2, y2, 0);
    return 0;
}

// Stored reversed when the first or the third vertex lies right of the second.
int c_MyApp::p_Tri(float x1, float y1, float x2, float y2, float x3, float y3) {
    if (x1 > x2 || x3 > x2) {
        AppendRecord(*this, KIND_TRI, x3, y3, x2, y2, x1, y1);
    } else {
        AppendRecord(*this, KIND_TRI, x1, y1, x2, y2, x3, y3);
    }
    return 0;
}

// [SECTION] Replay
namespace {

// Fills the whole device, one pixel beyond every edge, with the background colour. The fill
// always alpha-blends, whatever blend the previous frame's last record left behind. An opaque
// fill is a plain clear of the same colour (channels truncated, as the fill's vertex colour
// is), which a software rasteriser does for a fraction of the cost of a blended quad.
void ClearFrame(const c_MyApp& app) {
    if (app.bgAlpha == 1) {
        vx_graphics_Cls(std::trunc(app.bgRed), std::trunc(app.bgGreen), std::trunc(app.bgBlue));
        return;
    }
    vx_graphics_SetColor(app.bgRed, app.bgGreen, app.bgBlue);
    vx_graphics_SetAlpha(app.bgAlpha);
    vx_graphics_SetBlend(GRAPHICS_BLEND_ALPHA);
    vx_graphics_DrawRect(-1, -1, vx_app__devWidth + 2, vx_app__devHeight + 2);
    vx_graphics_SetColor(255, 255, 255);
    vx_graphics_SetAlpha(1);
}

// A level in play is laid out on the layout it started with (levelLayoutW x levelLayoutH), and
// shown whole and centred however the window changes until the next level starts; everything
// else uses the covering fit. The pointer mapping (shell) inverts the same scale and origin.
bool LevelLayoutHeld(const c_MyApp& app) {
    return app.m_Mode == MODE_PLAY && app.levelLayoutW > 0 && app.levelLayoutH > 0;
}

void FitScreen(c_MyApp& app) {
    const float width = static_cast<float>(vx_app__devWidth);
    const float height = static_cast<float>(vx_app__devHeight);
    const ScreenFit fit = LevelLayoutHeld(app) ? WholeFit(width, height, vx_Game_overscan,
                                                          app.levelLayoutW, app.levelLayoutH)
                                               : CoveringFit(width, height, vx_Game_overscan);
    vx_Game_jscrw = fit.layoutW;
    vx_Game_jscrh = fit.layoutH;
    app.screenScaleX = fit.scale;
    app.screenScaleY = fit.scale;
    app.screenOriginX = fit.originX;
    app.screenOriginY = fit.originY;
    app.landscape = (vx_Game_jscrh <= vx_Game_jscrw) ? 1 : 0;
}

// Fills the device around a held level's board with its background, darkened, over anything
// drawn past the board's edges: the board reads as the whole level, framed.
void DrawBars(const c_MyApp& app) {
    const float left = app.screenOriginX;
    const float top = app.screenOriginY;
    const float right = left + vx_Game_jscrw * app.screenScaleX;
    const float bottom = top + vx_Game_jscrh * app.screenScaleY;
    const float width = static_cast<float>(vx_app__devWidth);
    const float height = static_cast<float>(vx_app__devHeight);
    struct Bar {
        float x, y, w, h;  // device pixels
    };
    const Bar bars[] = {
        {0, 0, left, height},                           // left
        {right, 0, width - right, height},              // right
        {left, 0, right - left, top},                   // top
        {left, bottom, right - left, height - bottom},  // bottom
    };
    vx_graphics_SetColor(app.bgRed * BAR_SHADE, app.bgGreen * BAR_SHADE, app.bgBlue * BAR_SHADE);
    vx_graphics_SetAlpha(1);
    vx_graphics_SetBlend(GRAPHICS_BLEND_ALPHA);
    for (const Bar& bar : bars) {
        if (bar.w >= MIN_BAR && bar.h >= MIN_BAR) vx_graphics_DrawRect(bar.x, bar.y, bar.w, bar.h);
    }
}

void ReplayRecord(const c_MyApp& app, const float* rec) {
    using A = c_MyApp;
    float sx = app.screenScaleX;
    float sy = app.screenScaleY;
    float originX = app.screenOriginX;
    float originY = app.screenOriginY;
    vx_graphics_SetAlpha(rec[A::DR_ALPHA]);
    vx_graphics_SetColor(rec[A::DR_RED], rec[A::DR_GREEN], rec[A::DR_BLUE]);
    vx_graphics_SetBlend(rec[A::DR_BLEND] == A::BLEND_ADDITIVE ? GRAPHICS_BLEND_ADDITIVE
                                                               : GRAPHICS_BLEND_ALPHA);
    float kind = rec[A::DR_KIND];
    float x = originX + rec[A::DR_X] * sx;
    float y = originY + rec[A::DR_Y] * sy;
    if (kind == A::KIND_RECT) {
        vx_graphics_DrawRect(x, y, rec[A::DR_SX] * sx, rec[A::DR_SY] * sy);
    } else if (kind == A::KIND_OVAL) {
        vx_graphics_DrawEllipse(x, y, rec[A::DR_SX] * sx, rec[A::DR_SY] * sy);
    } else if (kind == A::KIND_LINE) {
        vx_graphics_DrawLine(x, y, originX + rec[A::DR_SX] * sx, originY + rec[A::DR_SY] * sy);
    } else if (kind == A::KIND_TRI) {
        Array<float> xy(6);
        xy[0] = x;
        xy[1] = y;
        xy[2] = originX + rec[A::DR_ROT] * sx;
        xy[3] = originY + rec[A::DR_SX] * sy;
        xy[4] = originX + rec[A::DR_SY] * sx;
        xy[5] = originY + rec[A::DR_FRAME] * sy;
        vx_graphics_DrawPoly(xy);
    } else if (kind > -1 && kind < app.images.Length()) {
        c_Image* image = app.images[static_cast<int>(kind)];
        if (image) {
            vx_graphics_DrawImage2(image, x, y, rec[A::DR_ROT], rec[A::DR_SX] * sx * app.imageScale,
                                   rec[A::DR_SY] * sy * app.imageScale,
                                   static_cast<int>(rec[A::DR_FRAME]));
        }
    }
}

}  // namespace

int c_MyApp::p_OnRender() {
    p_MeasureRate(vx_app_Millisecs(), renderLastMs, renderFps, renderFpsAverage);
    if (vx_app__devWidth != lastDevWidth || vx_app__devHeight != lastDevHeight) {
        m_LoadStep = 1;
        lastDevWidth = vx_app__devWidth;
        lastDevHeight = vx_app__devHeight;
    }
    FitScreen(*this);
    ClearFrame(*this);
    for (int at = 0; at < drawCount; at += DR_SIZE) ReplayRecord(*this, drawList.Data() + at);
    if (LevelLayoutHeld(*this)) DrawBars(*this);
    return 0;
}

// A new level takes the covering fit of the window as it is now and holds that layout.
void c_MyApp::p_FitNewLevel() {
    levelLayoutW = 0;  // nothing held while the level's own layout is fitted
    levelLayoutH = 0;
    FitScreen(*this);
    levelLayoutW = vx_Game_jscrw;
    levelLayoutH = vx_Game_jscrh;
}
