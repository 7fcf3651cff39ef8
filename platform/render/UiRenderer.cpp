/*
 * Draws the laid-out widgets as coloured and textured triangles in window pixels, over whatever
 * the frame already holds. Draw sets the GL state, takes the layout's entries in order and passes
 * each to DrawEntry, whose shapes and texts all end up as calls to Vertex. Vertices gather in
 * batch_ until UseTexture meets another texture or the frame ends, when Flush sends them out, so
 * drawing order is kept. Texts are rendered by SDL_ttf into textures that are kept between frames
 * and dropped by Prune after going unseen for long. Init must succeed before Draw, and a GL
 * context must be current for both as well as for the destructor.
 */
#include "platform/render/UiRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/engine/UI.h"

namespace render {

using namespace engine;

namespace {

// Pixels from the lower-left corner become clip coordinates: at a width of 1920, x = 0 gives -1,
// 960 gives 0 and 1920 gives 1.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
    vUv = uv;
    vColor = color;
}
)";

// Only the texture's alpha is read. Texts are rendered white, and their colour comes from the
// vertices, so a change of colour needs no new texture.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D tex;
uniform int textured;
out vec4 outColor;
void main() {
    outColor = textured == 1 ? vec4(vColor.rgb, vColor.a * texture(tex, vUv).a) : vColor;
}
)";

// Position (2), texture coordinates (2) and colour (4); the attribute offsets in Init and the
// array in Vertex must keep to this order.
constexpr int kFloatsPerVertex = 8;
// Frames a text may go unseen before its texture is let go.
constexpr int kTextLifetime = 600;
const Color kPressedTint{0.72f, 0.72f, 0.72f, 1.0f};
const Color kFieldBack{0.96f, 0.96f, 0.96f, 0.95f};
const Color kFieldText{0.1f, 0.1f, 0.12f, 1.0f};
const Color kTrack{0.15f, 0.15f, 0.18f, 0.85f};
const Color kAccent{0.30f, 0.62f, 0.95f, 1.0f};

template <class T>
T* Enabled(const GameObject* go) {
    for (auto& c : go->components()) {
        auto* t = dynamic_cast<T*>(c.get());
        if (t && c->IsAlive() && t->enabled()) return t;
    }
    return nullptr;
}

// A margin wider than half the rectangle leaves a size of zero rather than a negative one.
UiRect Inset(const UiRect& r, float d) {
    return {r.x + d, r.y + d, std::max(0.0f, r.w - 2 * d), std::max(0.0f, r.h - 2 * d)};
}

}  // namespace

// Fonts have to be closed while SDL_ttf is still running, so TTF_Quit comes last.
UiRenderer::~UiRenderer() {
    for (auto& [key, t] : texts_)
        if (t.texture) glDeleteTextures(1, &t.texture);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (ttfStarted_) TTF_Quit();
}

std::string UiRenderer::FontPath() {
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(path)) return path;
    return "";
}

// Stops at the first failure with its reason in `error`; what was acquired until then is left to
// the destructor.
bool UiRenderer::Init(std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return false;
    }
    // Set before the steps that can still fail, so that the destructor balances TTF_Init in those
    // cases too.
    ttfStarted_ = true;
    if (FontPath().empty()) {
        error = "the DejaVu font is not installed (fonts-dejavu-core)";
        return false;
    }
    if (!program_.Build(kVertex, kFragment, error)) return false;
    uScreen_ = program_.Uniform("screen");
    uTextured_ = program_.Uniform("textured");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the buffer bound at each glVertexAttribPointer call, so both are
    // bound first. Draw then needs to bind only the vertex array.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(4 * sizeof(float)));
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glBindVertexArray(0);
    // Room for 4096 quads of six vertices, so that ordinary frames need not regrow the batch.
    batch_.reserve(6 * kFloatsPerVertex * 4096);
    return true;
}

TTF_Font* UiRenderer::Font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(FontPath().c_str(), pixelSize);
    // A font that failed to open is stored as null as well, so it is not tried again for every
    // text; Text draws nothing with it.
    fonts_[pixelSize] = font;
    return font;
}

// The turn is applied here and not in a uniform, so entries with different rotations can share one
// batch.
void UiRenderer::Vertex(float x, float y, float u, float v, Color c) {
    const Vector2 p = turn_.Apply({x, y});
    const float f[kFloatsPerVertex] = {p.x, p.y, u, v, c.r, c.g, c.b, c.a};
    batch_.insert(batch_.end(), f, f + kFloatsPerVertex);
}

// v is 1 at the bottom and 0 at the top, as in Text, where the image's first row is its top one.
void UiRenderer::Quad(const UiRect& r, Color c) {
    UseTexture(0);
    Vertex(r.x, r.y, 0, 1, c);
    Vertex(r.x + r.w, r.y, 1, 1, c);
    Vertex(r.x + r.w, r.y + r.h, 1, 0, c);
    Vertex(r.x, r.y, 0, 1, c);
    Vertex(r.x + r.w, r.y + r.h, 1, 0, c);
    Vertex(r.x, r.y + r.h, 0, 0, c);
}

// Draws the part of the rectangle that `amount` covers; at zero or below, nothing.
void UiRenderer::FilledQuad(const UiRect& r, Color c, int method, int origin, float amount,
                            bool clockwise) {
    if (amount <= 0.0f) return;
    if (method == static_cast<int>(FillMethod::Horizontal)) {
        UiRect part = r;
        part.w = r.w * amount;
        // Origin 1 fills from the far side: with x = 100, width 200 and amount 0.25 the part is 50
        // wide and starts at 250.
        if (origin == 1) part.x = r.x + r.w - part.w;
        Quad(part, c);
        return;
    }
    if (method == static_cast<int>(FillMethod::Vertical)) {
        UiRect part = r;
        part.h = r.h * amount;
        if (origin == 1) part.y = r.y + r.h - part.h;
        Quad(part, c);
        return;
    }
    // Radial fills as a fan around the centre, starting at the bottom and turning.
    UseTexture(0);
    const Vector2 centre = r.center();
    constexpr int kSegments = 48;
    const float full = method == static_cast<int>(FillMethod::Radial360)   ? 2 * Mathf::PI
                       : method == static_cast<int>(FillMethod::Radial180) ? Mathf::PI
                                                                           : Mathf::PI / 2;
    // Each step of `origin` moves the start a quarter turn counter-clockwise: 0 is the bottom, 1
    // the right, 2 the top and 3 the left.
    const float start = -Mathf::PI / 2 + static_cast<float>(origin) * Mathf::PI / 2;
    const float sweep = full * amount * (clockwise ? -1.0f : 1.0f);
    // The segments shrink in number with the amount, so their angle stays about the same: half of
    // a full circle takes 24, of 7.5 degrees each. The smallest amounts still get one.
    const int n = std::max(1, static_cast<int>(kSegments * amount));
    for (int i = 0; i < n; ++i) {
        const float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(n);
        Vertex(centre.x, centre.y, 0, 0, c);
        // The rim follows the ellipse inscribed in the rectangle, hence half the width for x and
        // half the height for y.
        Vertex(centre.x + std::cos(a0) * r.w * 0.5f, centre.y + std::sin(a0) * r.h * 0.5f, 0, 0, c);
        Vertex(centre.x + std::cos(a1) * r.w * 0.5f, centre.y + std::sin(a1) * r.h * 0.5f, 0, 0, c);
    }
}

// A batch is drawn with a single texture, so the waiting vertices must go out before texture_
// changes, or they would be drawn with the new one. Code that calls Vertex directly has to call
// this first.
void UiRenderer::UseTexture(unsigned texture) {
    if (texture == texture_) return;
    Flush();
    texture_ = texture;
}

// Relies on the program and vertex array that Draw has bound.
void UiRenderer::Flush() {
    if (batch_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(float)),
                 batch_.data(), GL_STREAM_DRAW);
    glUniform1i(uTextured_, texture_ ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size() / kFloatsPerVertex));
    batch_.clear();
}

// The texture is cached by owner and slot, so texts that one owner shows in the same frame need
// different slots. `caretX`, if given, receives the x just after the text.
void UiRenderer::Text(const void* owner, int slot, const std::string& text, int fontSize,
                      TextAnchor alignment, const UiRect& r, Color c, float scale, float* caretX) {
    // The nine anchors run row by row from the upper left: 5 gives column 2 and row 1, the middle
    // right.
    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    // Set ahead of the early returns, so that an empty text, or one that cannot be rendered, still
    // gives the caret a place.
    if (caretX) *caretX = column == 0 ? r.x : column == 1 ? r.center().x : r.x + r.w;
    if (text.empty()) return;
    const int pixelSize = std::max(4, static_cast<int>(std::lround(fontSize * scale)));
    // At least 1, because SDL_ttf takes a wrap width of 0 as wrapping at line breaks only.
    const int wrap = std::max(1, static_cast<int>(r.w));
    CachedText& cached = texts_[{owner, slot}];
    cached.lastUsed = frame_;
    // Whatever changes the rendered image must be compared here. Colour and row are absent because
    // they affect only the vertices. A resized window changes the pixel size or the wrap width and
    // so renders the text anew.
    if (!cached.texture || cached.text != text || cached.pixelSize != pixelSize ||
        cached.wrap != wrap || cached.align != column) {
        TTF_Font* font = Font(pixelSize);
        if (!font) return;
        // The alignment is a setting of the font, which texts of the same size share, so it is set
        // before each rendering.
        TTF_SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                    : TTF_WRAPPED_ALIGN_RIGHT);
        int oneLine = 0;
        // A text that fits is rendered unwrapped, giving an image of its own width, which the
        // placement below then aligns in the rectangle.
        TTF_SizeUTF8(font, text.c_str(), &oneLine, nullptr);
        SDL_Surface* surface =
            oneLine <= wrap
                ? TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255})
                : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255},
                                                 static_cast<Uint32>(wrap));
        if (!surface) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return;
        if (!cached.texture) glGenTextures(1, &cached.texture);
        glBindTexture(GL_TEXTURE_2D, cached.texture);
        // Surface rows may be padded, so GL is told their real length in pixels of four bytes. It
        // goes back to 0 afterwards, as the setting would otherwise spoil later uploads.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // There are no mipmaps, and GL's default minifying filter would need them for the texture
        // to count as complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        cached.width = rgba->w;
        cached.height = rgba->h;
        SDL_FreeSurface(rgba);
        cached.text = text;
        cached.pixelSize = pixelSize;
        cached.wrap = wrap;
        cached.align = column;
        // The upload went past UseTexture, so the binding that texture_ names is put back.
        glBindTexture(GL_TEXTURE_2D, texture_);
    }
    const float w = static_cast<float>(cached.width), h = static_cast<float>(cached.height);
    const float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
    // The upper edge of the text, with y pointing up: for r.y = 100, r.h = 50 and a text 20 high,
    // the middle row gives 135, leaving 15 above and below.
    const float top = row == 0 ? r.y + r.h : row == 1 ? r.y + (r.h + h) * 0.5f : r.y + h;
    // On whole pixels the texels of an unturned text match the screen's one to one and stay sharp.
    const float xs = std::round(x), ys = std::round(top - h);
    if (caretX) *caretX = xs + w;
    UseTexture(cached.texture);
    Vertex(xs, ys, 0, 1, c);
    Vertex(xs + w, ys, 1, 1, c);
    Vertex(xs + w, ys + h, 1, 0, c);
    Vertex(xs, ys, 0, 1, c);
    Vertex(xs + w, ys + h, 1, 0, c);
    Vertex(xs, ys + h, 0, 0, c);
}

// Draws every kind of widget found on the object, one over another, with its text last so that it
// lies on top of the rest.
void UiRenderer::DrawEntry(const UiLayout::Entry& e, const UiState& state, float scale) {
    const GameObject* go = e.object;
    const UiRect& r = e.rect;
    auto* selectable = Enabled<Selectable>(go);
    Color tint = Color::white();
    if (selectable && state.pressed == go && selectable->IsInteractable()) tint = kPressedTint;
    // Replaces the pressed tint; its alpha also lets the background through a control that cannot
    // be used.
    if (selectable && !selectable->IsInteractable()) tint = Color{0.6f, 0.6f, 0.6f, 0.7f};
    // With an image of its own, a dropdown or input field gets no default background, which would
    // cover that image.
    const bool hasImage = Enabled<Image>(go) != nullptr;
    if (auto* image = Enabled<Image>(go)) {
        const Color c = image->color * tint;
        if (image->imageType == ImageType::Filled)
            FilledQuad(r, c, static_cast<int>(image->fillMethod), image->fillOrigin,
                       image->fillAmount(), image->fillClockwise);
        else
            Quad(r, c);
    }
    if (auto* slider = Enabled<Slider>(go)) {
        const float thick = std::max(4.0f, r.h * 0.3f);
        const UiRect track{r.x, r.y + (r.h - thick) * 0.5f, r.w, thick};
        Quad(track, kTrack * tint);
        const float t = slider->normalizedValue();
        Quad({track.x, track.y, track.w * t, track.h}, kAccent * tint);
        // The knob is centred on the end of the filled part, so at either end of the range half of
        // it reaches beyond the track. At a height of 40 the track is 12 thick and the knob 32.
        const float knob = std::max(8.0f, r.h * 0.8f);
        Quad({r.x + r.w * t - knob * 0.5f, r.y + (r.h - knob) * 0.5f, knob, knob},
             Color::white() * tint);
    }
    if (auto* picker = Enabled<ColorPicker>(go)) {
        // The field in cells whose corners take the field's own colours; hue and brightness
        // change linearly between them.
        constexpr int kColumns = 24, kRows = 4;
        UseTexture(0);
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kRows; ++j) {
                const float u0 = static_cast<float>(i) / kColumns;
                const float u1 = static_cast<float>(i + 1) / kColumns;
                const float v0 = static_cast<float>(j) / kRows;
                const float v1 = static_cast<float>(j + 1) / kRows;
                const float x0 = r.x + r.w * u0, x1 = r.x + r.w * u1;
                const float y0 = r.y + r.h * v0, y1 = r.y + r.h * v1;
                // Neighbouring cells compute the same colour for a shared corner, so no seams show
                // between them.
                const Color c00 = ColorPicker::ColorAt(u0, v0) * tint;
                const Color c10 = ColorPicker::ColorAt(u1, v0) * tint;
                const Color c11 = ColorPicker::ColorAt(u1, v1) * tint;
                const Color c01 = ColorPicker::ColorAt(u0, v1) * tint;
                Vertex(x0, y0, 0, 0, c00);
                Vertex(x1, y0, 0, 0, c10);
                Vertex(x1, y1, 0, 0, c11);
                Vertex(x0, y0, 0, 0, c00);
                Vertex(x1, y1, 0, 0, c11);
                Vertex(x0, y1, 0, 0, c01);
            }
        // The marker: the chosen colour in a ring that stands out on light and dark alike.
        const Vector2 at = ColorPicker::PointOf(picker->color());
        const float side = std::max(12.0f, std::min(r.w, r.h) * 0.12f);
        const UiRect mark{r.x + r.w * at.x - side * 0.5f, r.y + r.h * at.y - side * 0.5f, side,
                          side};
        Quad(mark, Color::black());
        Quad(Inset(mark, side * 0.12f), Color::white());
        Color chosen = picker->color();
        // The marker shows the colour itself, even where its alpha is low.
        chosen.a = 1.0f;
        Quad(Inset(mark, side * 0.25f), chosen * tint);
    }
    if (auto* toggle = Enabled<Toggle>(go)) {
        // The box is a square at the left edge, centred in height: in 100 x 40 it has sides of 40.
        const float side = std::min(r.h, r.w);
        const UiRect box{r.x, r.y + (r.h - side) * 0.5f, side, side};
        Quad(box, kFieldBack * tint);
        if (toggle->isOn()) Quad(Inset(box, side * 0.22f), kAccent * tint);
    }
    if (auto* dropdown = Enabled<Dropdown>(go)) {
        if (!hasImage) Quad(r, kFieldBack * tint);
        const int v = dropdown->value();
        // A dropdown with a caption text assigned leaves the caption to it. The range check covers
        // an empty list and a value outside the options.
        if (!dropdown->captionText.Get() && v >= 0 &&
            v < static_cast<int>(dropdown->options.size()))
            Text(dropdown, 0, dropdown->options[static_cast<size_t>(v)], 30, TextAnchor::MiddleLeft,
                 Inset(r, 12 * scale), kFieldText, scale);
        const float a = r.h * 0.18f;
        const Vector2 c{r.x + r.w - r.h * 0.5f, r.y + r.h * 0.5f};
        UseTexture(0);
        // Two corners above and one below, as y points up, make an arrow that points down.
        Vertex(c.x - a, c.y + a * 0.5f, 0, 0, kFieldText);
        Vertex(c.x + a, c.y + a * 0.5f, 0, 0, kFieldText);
        Vertex(c.x, c.y - a * 0.7f, 0, 0, kFieldText);
    }
    if (auto* field = Enabled<InputField>(go)) {
        if (!hasImage) Quad(r, kFieldBack * tint);
        float caretX = r.x;
        const UiRect inner = Inset(r, 12 * scale);
        // Called for an empty text too, since it then still places the caret at the left of the
        // inner rectangle.
        Text(field, 0, field->text(), 30, TextAnchor::MiddleLeft, inner, kFieldText, scale,
             &caretX);
        const EventSystem* events = EventSystem::current();
        if (state.caretVisible && events && events->currentSelectedGameObject() == go)
            Quad({caretX + 2, inner.y + inner.h * 0.15f, std::max(2.0f, 3 * scale), inner.h * 0.7f},
                 kFieldText);
    }
    // Qualified because inside this class the plain name means the method.
    if (auto* text = Enabled<engine::Text>(go))
        Text(text, 0, text->text, text->fontSize, text->alignment, r, text->color, scale);
}

// Rows hang below the dropdown, each as large as it: with y = 300 and height 40, row 0 starts at
// 260 and row 1 at 220.
UiRect UiRenderer::ListRow(const UiRect& dropdown, int index) {
    return {dropdown.x, dropdown.y - dropdown.h * static_cast<float>(index + 1), dropdown.w,
            dropdown.h};
}

// `width` and `height` must be those the layout was built for, as its rectangles are in pixels.
// Depth test and culling stay off and blending on afterwards, so a pass that follows has to set
// its own state.
void UiRenderer::Draw(const UiLayout& layout, const UiState& state, int width, int height) {
    ++frame_;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.id());
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    texture_ = 0;
    const float scale = layout.scale();
    for (const UiLayout::Entry& e : layout.entries()) {
        // Every corner of the entry turns with it and its parents.
        turn_ = e.toScreen;
        DrawEntry(e, state, scale);
    }
    // The open list is drawn from the dropdown's unturned rectangle, so the last entry's turn must
    // not carry over to it.
    turn_ = {};
    // The open list lies over everything.
    if (state.openDropdown) {
        // Null when the dropdown was not visible in the last layout; its list is then left out.
        if (const UiRect* r = layout.RectOf(state.openDropdown->gameObject())) {
            const auto& options = state.openDropdown->options;
            for (size_t i = 0; i < options.size(); ++i) {
                const UiRect row = ListRow(*r, static_cast<int>(i));
                const bool chosen = static_cast<int>(i) == state.openDropdown->value();
                // Opaque, so that nothing beneath shows through the open list.
                Quad(row, chosen ? kAccent : Color{0.22f, 0.22f, 0.26f, 1.0f});
                // Slot 0 belongs to the caption, so option i takes slot i + 1.
                Text(state.openDropdown, static_cast<int>(i) + 1, options[i], 30,
                     TextAnchor::MiddleLeft, Inset(row, 12 * scale), Color::white(), scale);
            }
        }
    }
    // The last batch has no change of texture to send it out, and it needs the vertex array still
    // bound.
    Flush();
    glBindVertexArray(0);
    // Runs after Flush, when no waiting vertices use a texture that may be deleted. A text last
    // seen in frame 1 is too recent at frame 600 and goes at frame 1200.
    if (frame_ % kTextLifetime == 0) Prune();
}

// Owners serve only as keys and are never followed here, so the entries of destroyed widgets
// simply age out.
void UiRenderer::Prune() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextLifetime) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
