/*
 * Creates, caches and frees the GL objects of the renderer and handles the start and end of a
 * frame. Init checks the context, builds the shader programs and sets up the fixed textures,
 * buffers and vertex layouts. Upload and Texture then create GPU copies on demand and stamp them
 * with the current frame number, which EndFrame compares against to evict old ones. Drawing goes
 * to an offscreen target that EndFrame copies to framebuffer 0, so ReadFrame can still fetch the
 * picture afterwards.
 */
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {

// Returns null when Init fails. The half-built renderer is then destroyed, which works because its
// GL names start at 0 and GL ignores deletion of name 0.
std::unique_ptr<Renderer> CreateGlRenderer() {
    auto r = std::make_unique<gl::GlRenderer>();
    if (!r->Init()) return nullptr;
    return r;
}

namespace gl {
namespace {

// Returns 0 on failure, after logging the driver's message; GL never uses 0 as a shader name, so
// Build can test for it.
GLuint CompileShader(GLenum type, const char* src, const char* name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Interleaved layout of one mesh vertex as it lies in the vertex buffer; Upload describes it to GL
// with offsetof.
struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
// 12 + 12 + 8 + 4 bytes. Padding would make the uploaded data larger than the fields need, so a
// change in layout should be noticed here.
static_assert(sizeof(Vertex) == 36);

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut
// to 255. Clamping first keeps values such as 1.2 from overflowing the byte.
uint8_t Byte(float v) { return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f); }

}  // namespace

// Asks GL once per name and remembers the answer. A name the program does not use is remembered
// too, as -1, which the glUniform calls silently ignore.
GLint Program::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

// Compiles both stages before testing them, so errors in the two shaders are logged in one run.
// The uniform cache starts to fill at the first call of U after a successful link.
bool Program::Build(const char* vs, const char* fs, const char* name) {
    GLuint v = CompileShader(GL_VERTEX_SHADER, vs, name);
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) return false;
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    // The shaders are still attached, so GL merely marks them here and frees them together with
    // the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        Log::Error(std::string("shader ") + name + " does not link: " + log);
        return false;
    }
    return true;
}

void Program::Release() {
    if (id) glDeleteProgram(id);
    id = 0;
    // Locations belong to the linked program and would be meaningless for another one.
    uniforms.clear();
}

// Keeps the existing target if the size is unchanged, otherwise replaces it. After a rebuild the
// new framebuffer is left bound, after an early return the binding is untouched, so callers bind
// it themselves.
void Target::Ensure(int w, int h) {
    if (fbo && w == width && h == height) return;
    Release();
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    // Renderbuffers suffice because the contents are blitted or read back, not sampled as
    // textures.
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
}

void Target::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    // Zeroed names make a second Release harmless and force the next Ensure to allocate again.
    fbo = color = depth = 0;
    width = height = 0;
}

GlRenderer::GlRenderer() = default;

// Relies on GL skipping name 0, so it also handles a renderer whose Init stopped halfway.
GlRenderer::~GlRenderer() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    for (Program* p : {&lit_, &depth_, &outline_, &sky_, &particle_, &ui_}) p->Release();
    frame_.Release();
    icon_.Release();
    scaled_.Release();
    glDeleteFramebuffers(1, &shadow_fbo_);
    glDeleteTextures(1, &shadow_tex_);
    glDeleteTextures(1, &white_tex_);
    GLuint vaos[] = {empty_vao_, ui_vao_, particle_vao_};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {instance_vbo_, ui_vbo_, ui_ibo_, particle_vbo_};
    glDeleteBuffers(4, bufs);
}

bool GlRenderer::Init() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString gives null without a current context. The text match accepts any 3.x version of
    // OpenGL ES and rejects desktop OpenGL.
    if (!version || std::strstr(version, "OpenGL ES 3") == nullptr) {
        Log::Error(std::string("OpenGL ES 3 is needed, the context gives ") +
                   (version ? version : "nothing"));
        return false;
    }
    // The chain stops at the first program that fails, leaving the later ones with id 0.
    bool ok = lit_.Build(kLitVertex, kLitFragment, "lit") &&
              depth_.Build(kDepthVertex, kDepthFragment, "depth") &&
              outline_.Build(kOutlineVertex, kOutlineFragment, "outline") &&
              sky_.Build(kSkyVertex, kSkyFragment, "sky") &&
              particle_.Build(kParticleVertex, kParticleFragment, "particle") &&
              ui_.Build(kUiVertex, kUiFragment, "ui");
    if (!ok) return false;

    glGenBuffers(1, &instance_vbo_);
    glGenVertexArrays(1, &empty_vao_);

    glGenTextures(1, &white_tex_);
    glBindTexture(GL_TEXTURE_2D, white_tex_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would count as
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &shadow_tex_);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Together with the compare mode below, linear filtering usually blends the results of
    // neighbouring depth comparisons instead of blending depths, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the outcome of a comparison, as sampler2DShadow in the lit shader
    // requires. With GL_LEQUAL the result is 1, meaning lit, when the point is no farther from the
    // light than the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
    // There is no colour attachment, so colour output and reading are switched off for this
    // framebuffer.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("shadow map target is incomplete");
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Interface: x, y, u, v, rgba8.
    glGenVertexArrays(1, &ui_vao_);
    glGenBuffers(1, &ui_vbo_);
    glGenBuffers(1, &ui_ibo_);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    // The vertex array records the element buffer binding, so it must be bound before this call.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(3);
    // Normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, rgba)));

    // Particles: position, corner, colour.
    glGenVertexArrays(1, &particle_vao_);
    glGenBuffers(1, &particle_vbo_);
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    // 3 floats of position, 2 of corner and 4 of colour make 9, or 36 bytes per vertex.
    constexpr GLsizei stride = sizeof(float) * 9;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 3));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 5));
    glBindVertexArray(0);

    // Sampler units are stored in the program object, so setting them once is enough: unit 0 for
    // the colour texture, unit 1 for the shadow map.
    glUseProgram(lit_.id);
    glUniform1i(lit_.U("u_tex"), 0);
    glUniform1i(lit_.U("u_shadow_map"), 1);
    glUseProgram(ui_.id);
    glUniform1i(ui_.U("u_tex"), 0);
    glUseProgram(0);
    return true;
}

// Returns the GPU copy of a mesh, filling it first if it is new or out of date, or null for a
// missing, empty or invalid mesh. The returned pointer refers to an entry of meshes_.
GpuMesh* GlRenderer::Upload(const MeshPtr& mesh) {
    if (!mesh || mesh->indices.empty() || !mesh->IsValid()) return nullptr;
    GpuMesh& g = meshes_[mesh.get()];
    g.last_frame = frame_no_;
    // A freed mesh's address can be given to a new mesh that happens to have the same revision.
    // Comparing the owner catches that case, which the key and revision alone would miss.
    bool same_owner = !g.owner.expired() && g.owner.lock() == mesh;
    if (g.vao && same_owner && g.revision == mesh->Revision()) return &g;
    // A stale entry keeps its GL names and has its contents replaced below.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.owner = mesh;
    g.revision = mesh->Revision();
    const Mesh& m = *mesh;
    std::vector<Vertex> verts(m.positions.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        Vertex& v = verts[i];
        std::memcpy(v.pos, &m.positions[i], sizeof v.pos);
        // Optional attributes may be shorter than the positions: missing normals point up, missing
        // uvs are zero and missing colours take Color's default.
        Vec3 n = i < m.normals.size() ? m.normals[i] : math::kUp;
        std::memcpy(v.normal, &n, sizeof v.normal);
        Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
        std::memcpy(v.uv, &uv, sizeof v.uv);
        Color c = i < m.colors.size() ? m.colors[i] : Color{};
        v.color[0] = Byte(c.r);
        v.color[1] = Byte(c.g);
        v.color[2] = Byte(c.b);
        v.color[3] = Byte(c.a);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(Vertex), verts.data(), GL_STATIC_DRAW);
    // Bound while g.vao is active, so the index buffer becomes part of that vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * 4, m.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    // Slots 5 to 8 carry the four columns of the instance's world matrix, and a divisor of 1
    // advances them once per instance instead of once per vertex. Their pointers are not set here,
    // so a draw needs them aimed at the instance buffer first.
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(5 + i);
        glVertexAttribDivisor(5 + i, 1);
    }
    // Unbinding keeps later element buffer binds from changing this mesh's vertex array.
    glBindVertexArray(0);
    return &g;
}

// Returns a texture name for the image, uploading it when it is new or changed. An image that is
// null, has no area or holds fewer pixels than its size demands gets the white texture, so GL does
// not read past the pixel data.
GLuint GlRenderer::Texture(const Image* image) {
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->pixels.size() < static_cast<size_t>(image->width) * image->height * image->BytesPerPixel())
        return white_tex_;
    GpuTexture& t = textures_[image];
    t.last_frame = frame_no_;
    if (t.id && t.revision == image->revision && t.width == image->width && t.height == image->height)
        return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are tightly packed. With GL's default alignment of 4, an A8 image 5 pixels wide would
    // be read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The single channel lands in red, where the interface shader reads it as coverage.
    if (image->format == Image::Format::A8)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image->width, image->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     image->pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.revision = image->revision;
    t.width = image->width;
    t.height = image->height;
    return t.id;
}

void GlRenderer::BeginFrame(int width, int height) {
    // A minimised window may report a size of 0, which would make the render target invalid.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    ++frame_no_;
    stats_ = {};
    frame_.Ensure(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    glViewport(0, 0, width_, height_);
    // glClear respects the depth mask, so a mask left off by earlier drawing would keep old depth
    // values.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    in_frame_ = true;
}

// Copies the offscreen colour to framebuffer 0, publishes the statistics and now and then evicts
// unused GPU copies. Without a matching BeginFrame it does nothing.
void GlRenderer::EndFrame() {
    if (!in_frame_) return;
    in_frame_ = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    last_stats_ = stats_;
    frame_ready_ = true;
    // Drop GPU copies nobody drew for a few seconds.
    if (frame_no_ % 120 == 0) {
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            GpuMesh& g = it->second;
            if (frame_no_ - g.last_frame < 240 && !g.owner.expired()) {
                ++it;
                continue;
            }
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
            // erase returns the next entry, since the erased iterator may no longer be advanced.
            it = meshes_.erase(it);
        }
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (frame_no_ - it->second.last_frame < 240) {
                ++it;
                continue;
            }
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        }
    }
}

namespace {
// Reads a framebuffer into an RGBA8 image of the given size. It leaves fbo bound, so callers
// restore the binding they need.
void GlResourcesReadTarget(GLuint fbo, int w, int h, Image& out) {
    out.Resize(w, h, Image::Format::RGBA8);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first; images keep the top row first.
    size_t stride = static_cast<size_t>(w) * 4;
    // With h = 4, image row 0 is taken from GL row 3 and image row 3 from GL row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&out.pixels[y * stride], &rows[(h - 1 - y) * stride], stride);
}
}  // namespace

// Returns false until one frame has been finished. Called inside a frame, it reads what has been
// drawn so far and then binds the frame target again so drawing can go on.
bool GlRenderer::ReadFrame(Image& out) {
    if (!frame_ready_ || !frame_.fbo) return false;
    GlResourcesReadTarget(frame_.fbo, frame_.width, frame_.height, out);
    glBindFramebuffer(GL_FRAMEBUFFER, in_frame_ ? frame_.fbo : 0);
    return true;
}

// Draws a world into a separate target and reads it back at once, so the call waits for the GPU.
// It may interrupt an open frame: target, statistics, framebuffer and viewport are put back
// afterwards.
bool GlRenderer::RenderToImage(const RenderWorld& world, const Camera& camera, int w, int h, Image& out) {
    if (w <= 0 || h <= 0) return false;
    icon_.Ensure(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, icon_.fbo);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    // Alpha 0 leaves pixels that nothing draws on transparent in the result.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The caller's camera is copied and its viewport made to cover the whole image, starting at 0,
    // 0.
    Camera cam = camera;
    cam.pixel_width = static_cast<float>(w);
    cam.pixel_height = static_cast<float>(h);
    cam.viewport_x = cam.viewport_y = 0;
    // Saved so that this extra scene does not count towards the frame's statistics.
    RenderStats keep = stats_;
    GLuint keep_target = target_fbo_;
    target_fbo_ = icon_.fbo;
    DrawScene(world, cam, w, h);
    target_fbo_ = keep_target;
    stats_ = keep;
    GlResourcesReadTarget(icon_.fbo, w, h, out);
    if (in_frame_) {
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
        glViewport(0, 0, width_, height_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return true;
}

}  // namespace gl
}  // namespace engine
