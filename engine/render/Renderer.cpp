/*
 * Turns the collected list of graphics into SDL draw calls, and skips a frame whose signature
 * equals that of the last one drawn. Render() attaches the caches to the target's current SDL
 * renderer, finds the caret, collects and signs the items, then draws them in list order. Each
 * drawable item sets the clip, fills the shared mesh and passes it to Submit(), which copies
 * rectangles when nothing is turned and sends triangles otherwise. Mesh, vertex list, frame height
 * and clip are shared by the items, so a mesh must be submitted before the next one is built.
 */
#include "engine/render/Renderer.h"

#include <array>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/FrameSignature.h"
#include "engine/render/ImageMesh.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/GameObject.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp comes first, since converting
// a float outside the byte's range is undefined.
Uint8 ToByte(float value) {
    return static_cast<Uint8>(std::clamp(value, 0.f, 1.f) * 255.f + 0.5f);
}

// The world matrix's x and y axes in screen pixels.
float AxisLength(const Matrix4x4& m, int column) {
    // The length of a column holds under rotation too: a unit turned by 90 degrees and doubled has
    // the column (0, 2), and the result is 2.
    return std::hypot(m.m[0][column], m.m[1][column]);
}

// The diagonal must be positive as well: a mirrored or half-turned matrix has negative entries
// there and has to go through triangles, because CopyQuads() takes its first vertex for the
// lower-left corner and skips sizes that are not positive.
bool IsAxisAligned(const Matrix4x4& m) {
    return std::abs(m.m[0][1]) < 1e-5f && std::abs(m.m[1][0]) < 1e-5f && m.m[0][0] > 0.f &&
           m.m[1][1] > 0.f;
}

// Texts are rasterised at a scale rounded to 1/256, so that a transform
// recomputed with float noise does not rasterise them again.
float QuantizedScale(float scale) {
    // 1.001 * 256 = 256.256 rounds to 256, so the scale becomes 1. A scale under 1/512 becomes 0,
    // which DrawText() turns away.
    return std::round(scale * 256.f) / 256.f;
}

// Takes the 2x2 part and the translation in column 3. The z row and column are left out, as
// vertices go in with z = 0 and the resulting z is not used.
void SignMatrix(FrameSignature& signature, const Matrix4x4& m) {
    for (int row : {0, 1}) {
        for (int column : {0, 1, 3}) signature.Add(m.m[row][column]);
    }
}

void SignRect(FrameSignature& signature, const Rect& r) {
    signature.Add(r.x);
    signature.Add(r.y);
    signature.Add(r.width);
    signature.Add(r.height);
}

}  // namespace

// Keeps what lasts between frames (attachment, caches, signatures) next to the scratch data of the
// frame being drawn.
struct Renderer::Impl {
    explicit Impl(RenderTarget& t) : target(t) {}

    RenderTarget& target;
    // The target's generation at the last Attach(). A different value now means the cached
    // textures went with the old SDL renderer.
    unsigned generation = 0;
    // False until the first Attach(), so that a target already past generation 0 is not mistaken
    // for a replaced one.
    bool attached = false;
    // Borrowed from the target, which owns it.
    SDL_Renderer* sdl = nullptr;
    TextureCache textures;
    TextCache texts;
    // The signature of the last frame drawn. Render() swaps it with `current` when it draws.
    FrameSignature last;
    FrameSignature current;
    // Forces a draw even when the signatures match. The clear colour is not signed, so its setter
    // relies on this flag.
    bool invalid = true;
    Color clearColor = Color::Black();
    std::uint64_t redraws = 0;
    // Read once per frame before the items are drawn; world y becomes screen y as height - y.
    int height = 0;

    // The focused input field whose caret shows, and its text.
    const Text* caretText = nullptr;
    // Means something only while caretText is set; FindCaret() leaves the old value when there is
    // no caret.
    int caretPosition = 0;

    Mesh mesh;
    std::vector<SDL_Vertex> vertices;
    // The clip last handed to SDL, empty for none. It must mirror SDL's own state, or ApplyClip()
    // would skip a change that is needed.
    std::optional<SDL_Rect> clip;

    // ---- Frame

    void Attach() {
        // Goes by generation and not by pointer, since a new SDL renderer can be allocated at the
        // old one's address. The flag tells the caches that their textures are already destroyed
        // and must be forgotten, not freed again.
        const bool replaced = attached && generation != target.GetGeneration();
        if (attached && !replaced) return;
        sdl = target.GetSdlRenderer();
        textures.Attach(sdl, replaced);
        texts.Attach(sdl, replaced);
        generation = target.GetGeneration();
        attached = true;
        // The new renderer's output does not hold the last frame, so an equal signature must not
        // skip this one.
        invalid = true;
    }

    void FindCaret() {
        caretText = nullptr;
        InputField* field = InputField::GetFocused();
        if (!field || !field->IsActiveAndEnabled() || field->IsReadOnly()) return;
        caretText = field->GetTextComponent();
        caretPosition = field->GetCaretPosition();
    }

    // Anything that can alter the picture has to be added here, or set `invalid` when it changes.
    // Otherwise Render() takes the frame for unchanged and the old one stays on screen.
    void Sign(const std::vector<DrawItem>& items) {
        current.Clear();
        current.Add(static_cast<std::uint64_t>(target.GetWidth()));
        current.Add(static_cast<std::uint64_t>(target.GetHeight()));
        current.Add(caretText ? caretText->GetInstanceId() : 0u);
        current.Add(static_cast<std::uint64_t>(caretPosition));
        for (const DrawItem& item : items) {
            const Graphic* graphic = item.graphic;
            current.Add(graphic->GetInstanceId());
            current.Add(graphic->GetRevision());
            current.Add(item.alpha);
            current.Add(item.painted);
            // The flag goes in before the optional rectangle, so that an item with a clip and one
            // without differ from the first value on.
            current.Add(item.clip.has_value());
            if (item.clip) SignRect(current, *item.clip);
            if (const RectTransform* transform = graphic->GetTransform()) {
                SignMatrix(current, transform->GetLocalToWorldMatrix());
                SignRect(current, transform->GetRect());
            }
        }
    }

    bool Render() {
        if (!target.IsValid()) return false;
        Attach();
        FindCaret();
        const std::vector<DrawItem> items = DrawOrder::Collect();
        Sign(items);
        // Returning here also leaves out Sweep(), which matters: no text was asked for in this
        // frame, so a sweep would free every cached text.
        if (!invalid && current == last) return false;
        // The old signature lands in `current`, which Sign() clears before its next use.
        std::swap(current, last);
        invalid = false;

        height = target.GetHeight();
        target.Clear(clearColor);
        // Matches SDL's state, because the previous frame ended by removing the clip rectangle.
        clip.reset();
        for (const DrawItem& item : items) Draw(item);
        SDL_RenderSetClipRect(sdl, nullptr);
        target.Present();
        ++redraws;
        // Must follow the drawing, since only texts asked for in this frame keep their image. A
        // text skipped by FarOutside() loses its image and is rasterised again when it scrolls
        // back.
        texts.Sweep();
        textures.Purge();
        return true;
    }

    // ---- Items

    // False when the clip leaves nothing to draw.
    bool ApplyClip(const std::optional<Rect>& world) {
        std::optional<SDL_Rect> wanted;
        if (world) {
            // Edges are rounded, not sizes, so that touching clips share the same pixel edge. With
            // a target 720 high, a clip at y 100 and 50 high gives top 720 - 150 = 570 and bottom
            // 720 - 100 = 620.
            const int left = static_cast<int>(std::lround(world->x));
            const int right = static_cast<int>(std::lround(world->x + world->width));
            const int top = height - static_cast<int>(std::lround(world->y + world->height));
            const int bottom = height - static_cast<int>(std::lround(world->y));
            // Leaves SDL's clip as it was; the caller then drops the item.
            if (right <= left || bottom <= top) return false;
            wanted = SDL_Rect{left, top, right - left, bottom - top};
        }
        const bool same = wanted.has_value() == clip.has_value() &&
                          (!wanted || (wanted->x == clip->x && wanted->y == clip->y &&
                                       wanted->w == clip->w && wanted->h == clip->h));
        if (!same) {
            SDL_RenderSetClipRect(sdl, wanted ? &*wanted : nullptr);
            clip = wanted;
        }
        return true;
    }

    void Draw(const DrawItem& item) {
        Graphic* graphic = item.graphic;
        // The cheap tests run first, so that hidden or fully transparent graphics never reach the
        // caches or change the clip.
        if (!item.painted || !graphic->IsAlive() || !graphic->GetTransform()) return;
        const Color color = graphic->GetColor();
        if (item.alpha * color.a <= 0.f) return;
        if (item.clip && FarOutside(*graphic->GetTransform(), *item.clip)) return;
        if (!ApplyClip(item.clip)) return;
        if (auto* image = dynamic_cast<Image*>(graphic)) {
            DrawImage(*image, item.alpha);
        } else if (auto* raw = dynamic_cast<RawImage*>(graphic)) {
            DrawRawImage(*raw, item.alpha);
        } else if (auto* text = dynamic_cast<Text*>(graphic)) {
            DrawText(*text, item.alpha);
        }
    }

    // Whether the rectangle lies outside the clip by more than its own size,
    // so that nothing of it, a text running over its edges included, can
    // show: the rows of a long list scrolled away are skipped before their
    // texts are laid out and rasterized.
    static bool FarOutside(const RectTransform& transform, const Rect& clip) {
        // The bounds of all four corners are used because a turned rectangle's extremes can lie at
        // any of them.
        const std::array<Vector3, 4> corners = transform.GetWorldCorners();
        float left = corners[0].x, right = corners[0].x;
        float bottom = corners[0].y, top = corners[0].y;
        for (const Vector3& c : corners) {
            left = std::min(left, c.x);
            right = std::max(right, c.x);
            bottom = std::min(bottom, c.y);
            top = std::max(top, c.y);
        }
        // A row 200 wide and 40 high has a margin of 200 on every side: left of the clip, it is
        // skipped only when its right edge is more than 200 pixels away.
        const float margin = std::max(right - left, top - bottom);
        return right + margin < clip.x || left - margin > clip.x + clip.width ||
               top + margin < clip.y || bottom - margin > clip.y + clip.height;
    }

    // Texture pixels per screen pixel when a picture of `pixels` covers `rect`.
    static float Minification(const Matrix4x4& m, const Rect& rect, Vector2 pixels) {
        const float width = AxisLength(m, 0) * rect.width;
        const float height = AxisLength(m, 1) * rect.height;
        // Written as a negated test so that NaN is caught along with zero; both count as no
        // reduction and avoid the division.
        if (!(width > 0.f) || !(height > 0.f)) return 1.f;
        // The smaller ratio wins, so the axis that is reduced less keeps its detail: 400 x 200
        // pixels shown at 100 x 100 give min(4, 2) = 2.
        return std::min(pixels.x / width, pixels.y / height);
    }

    // Tints by the picture's one colour when it has one.
    static Color Tinted(Color color, const TextureCache::Lookup& lookup) {
        if (!lookup.uniform) return color;
        const Rgba8 u = *lookup.uniform;
        return {color.r * u.r / 255.f, color.g * u.g / 255.f, color.b * u.b / 255.f,
                color.a * u.a / 255.f};
    }

    void DrawImage(const Image& image, float alpha) {
        mesh.Clear();
        ImageMesh::Build(image, mesh);
        if (mesh.IsEmpty()) return;
        const RectTransform& transform = *image.GetTransform();
        const Matrix4x4& m = transform.GetLocalToWorldMatrix();
        TextureCache::Lookup lookup;
        if (const Sprite* sprite = image.GetSprite().get()) {
            // One ratio for the whole rectangle does not describe a sliced picture, whose parts
            // stretch by different amounts, so it is asked for at full size.
            const float minification = image.IsDrawnSliced() ? 1.f
                                                             : Minification(m, transform.GetRect(),
                                                                            sprite->GetPixelSize());
            lookup = textures.Get(sprite->GetTexture(), minification);
            // A failed lookup draws nothing. A successful one may carry no texture, and then the
            // mesh is filled with the tinted colour, as it is for an image without a sprite.
            if (!lookup) return;
            if (lookup.texture) SDL_SetTextureScaleMode(lookup.texture, SDL_ScaleModeLinear);
        }
        Submit(m, lookup.texture, Tinted(image.GetColor(), lookup), alpha, false);
    }

    void DrawRawImage(const RawImage& image, float alpha) {
        mesh.Clear();
        ImageMesh::Build(image, mesh);
        if (mesh.IsEmpty()) return;
        const RectTransform& transform = *image.GetTransform();
        const Matrix4x4& m = transform.GetLocalToWorldMatrix();
        TextureCache::Lookup lookup;
        if (const auto& source = image.GetTexture()) {
            const Rect uv = image.GetUvRect();
            // Only the part within the uv rectangle is spread over the element: a uv width of 0.5
            // on a picture 256 wide counts as 128 pixels. A negative size mirrors, hence the
            // absolute values.
            const Vector2 shown{source->GetSize().x * std::abs(uv.width),
                                source->GetSize().y * std::abs(uv.height)};
            lookup = textures.Get(source, Minification(m, transform.GetRect(), shown));
            if (!lookup) return;
            if (lookup.texture) SDL_SetTextureScaleMode(lookup.texture, SDL_ScaleModeLinear);
        }
        Submit(m, lookup.texture, Tinted(image.GetColor(), lookup), alpha, false);
    }

    void DrawText(const Text& text, float alpha) {
        const Matrix4x4& m = text.GetTransform()->GetLocalToWorldMatrix();
        // The larger axis sets the size, so a stretched text is shrunk along the other axis and
        // not magnified.
        const float scale = QuantizedScale(std::max(AxisLength(m, 0), AxisLength(m, 1)));
        // Also guards TextCache, which divides by the scale to return to local units.
        if (scale < 1.f / 256.f) return;
        std::optional<int> caret;
        if (&text == caretText) caret = caretPosition;
        const TextImage& image = texts.Get(text, scale, caret);
        // The quantized scale must be close to the real one on both axes. A uniform 1.2 becomes
        // 307 / 256 = 1.1992, within 0.001, and counts as aligned; 1.2 by 1 does not.
        const bool aligned = IsAxisAligned(m) && std::abs(AxisLength(m, 0) - scale) < 1e-3f &&
                             std::abs(AxisLength(m, 1) - scale) < 1e-3f;
        if (image.texture) {
            mesh.Clear();
            mesh.AddQuad(image.local.GetMin(), image.local.GetMax(), {0.f, 0.f}, {1.f, 1.f});
            // Drawn pixel for pixel when nothing turns or stretches it.
            SDL_SetTextureScaleMode(image.texture,
                                    aligned ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            // The glyphs already carry the text's colour, so the tint is white and only alpha is
            // applied.
            Submit(m, image.texture, {1.f, 1.f, 1.f, text.GetColor().a}, alpha, aligned);
        }
        // Drawn apart from the glyphs, so an empty field still shows its caret.
        if (image.caret) {
            mesh.Clear();
            mesh.AddQuad(image.caret->GetMin(), image.caret->GetMax(), {}, {});
            Submit(m, nullptr, text.GetColor(), alpha, aligned);
        }
    }

    // Draws `mesh` through the world matrix, tinted; `snap` keeps a quad's
    // size in whole pixels (a text's texture then maps pixel for pixel).
    void Submit(const Matrix4x4& m, SDL_Texture* texture, const Color& color, float alpha,
                bool snap) {
        const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b),
                             ToByte(color.a * alpha)};
        if (mesh.quadsOnly && IsAxisAligned(m)) {
            CopyQuads(m, texture, tint, snap);
            return;
        }
        if (texture) {
            // Vertex colours tint here; undo what a rectangle copy left behind.
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
        vertices.clear();
        vertices.reserve(mesh.vertices.size());
        for (const MeshVertex& v : mesh.vertices) {
            const Vector3 world = m.MultiplyPoint({v.position.x, v.position.y, 0.f});
            // Both directions turn over: world y runs up while the screen's runs down, and v = 1
            // is the texture's first row.
            vertices.push_back(
                {{world.x, static_cast<float>(height) - world.y}, tint, {v.uv.x, 1.f - v.uv.y}});
        }
        SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()),
                           mesh.indices.data(), static_cast<int>(mesh.indices.size()));
    }

    // Unturned rectangles are copied as rectangles: exact texel edges, and
    // the software renderer's fast scaled blits instead of triangles.
    void CopyQuads(const Matrix4x4& m, SDL_Texture* texture, const SDL_Color& tint, bool snap) {
        int textureWidth = 0, textureHeight = 0;
        if (texture) {
            SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
            SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(texture, tint.a);
        } else {
            SDL_SetRenderDrawColor(sdl, tint.r, tint.g, tint.b, tint.a);
        }
        const auto round = [](float v) { return static_cast<int>(std::lround(v)); };
        // Each quad is four vertices, of which the first and third are opposite corners and are
        // enough to give the rectangle.
        for (std::size_t q = 0; q + 3 < mesh.vertices.size(); q += 4) {
            const MeshVertex& lower = mesh.vertices[q];
            const MeshVertex& upper = mesh.vertices[q + 2];
            const Vector3 p0 = m.MultiplyPoint({lower.position.x, lower.position.y, 0.f});
            const Vector3 p1 = m.MultiplyPoint({upper.position.x, upper.position.y, 0.f});
            const float top = static_cast<float>(height) - p1.y;
            const float bottom = static_cast<float>(height) - p0.y;
            // Size comes from rounded edges, so neighbours meet without gap or overlap: 10.4 to
            // 20.6 covers 10 to 21, and a quad starting at 20.6 starts at 21.
            SDL_Rect dst{round(p0.x), round(top), round(p1.x) - round(p0.x),
                         round(bottom) - round(top)};
            // From 10.49 to 20.51 the edges would give 11 pixels, but the size of 10.02 gives 10,
            // which keeps a text's texture unstretched.
            if (snap) dst.w = round(p1.x - p0.x), dst.h = round(bottom - top);
            if (dst.w <= 0 || dst.h <= 0) continue;
            if (!texture) {
                // Opaque fills need no blending: a plain fill is far faster.
                if (tint.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(sdl, &dst);
                // Later translucent fills need blending on again.
                if (tint.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
                continue;
            }
            // Texture rows run from the top; v runs up.
            float x0 = lower.uv.x * static_cast<float>(textureWidth);
            float x1 = upper.uv.x * static_cast<float>(textureWidth);
            float y0 = (1.f - upper.uv.y) * static_cast<float>(textureHeight);
            float y1 = (1.f - lower.uv.y) * static_cast<float>(textureHeight);
            int flip = SDL_FLIP_NONE;
            // Mirrored uvs arrive in reverse: u from 1 to 0 on a texture 64 wide gives 64 and 0,
            // which become the range 0 to 64 with a horizontal flip.
            if (x1 < x0) std::swap(x0, x1), flip |= SDL_FLIP_HORIZONTAL;
            if (y1 < y0) std::swap(y0, y1), flip |= SDL_FLIP_VERTICAL;
            // At least one texel is taken, since a very thin uv range can round to nothing.
            SDL_Rect src{round(x0), round(y0), std::max(1, round(x1) - round(x0)),
                         std::max(1, round(y1) - round(y0))};
            if (flip == SDL_FLIP_NONE) {
                SDL_RenderCopy(sdl, texture, &src, &dst);
            } else {
                SDL_RenderCopyEx(sdl, texture, &src, &dst, 0.0, nullptr,
                                 static_cast<SDL_RendererFlip>(flip));
            }
        }
    }
};

Renderer::Renderer(RenderTarget& target) : impl_(std::make_unique<Impl>(target)) {}

// Runs before the caches are destroyed, so that their destructors do not free textures that went
// with a replaced SDL renderer.
Renderer::~Renderer() {
    // The target's renderer may have been replaced since the last frame.
    impl_->Attach();
}

bool Renderer::Render() {
    return impl_->Render();
}

void Renderer::Invalidate() {
    impl_->invalid = true;
}

Color Renderer::GetClearColor() const {
    return impl_->clearColor;
}

void Renderer::SetClearColor(const Color& color) {
    // Setting the same colour again must not cost a redraw.
    if (color == impl_->clearColor) return;
    impl_->clearColor = color;
    impl_->invalid = true;
}

RenderTarget& Renderer::GetTarget() const {
    return impl_->target;
}

std::uint64_t Renderer::GetRedrawCount() const {
    return impl_->redraws;
}

std::size_t Renderer::GetTextRasterCount() const {
    return impl_->texts.GetRasterCount();
}

std::size_t Renderer::GetPictureDecodeCount() const {
    return impl_->textures.GetDecodeCount();
}

}  // namespace engine
