/*
 * Declares a renderer that mirrors CPU meshes and images as GL objects and draws into an offscreen
 * target before copying the result to the window. Two caches find GPU copies by the address of the
 * source object; a revision tells when a copy is stale and a frame number tells when it may be
 * dropped. Init has to succeed before drawing, then work runs between BeginFrame and EndFrame,
 * while RenderToImage may also be called outside a frame. The GL context must still be current
 * when the destructor runs, because it deletes GL objects.
 */
#pragma once
// Internal to engine/render: the GLES 3 renderer.
#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine::gl {

// A linked program with its uniform locations looked up once.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name);
    bool Build(const char* vs, const char* fs, const char* name);
    void Release();
};

// GPU copy of one Mesh, refilled by Upload when the revision or the owner no longer matches. The
// weak pointer keeps the cache from holding a mesh alive.
struct GpuMesh {
    std::weak_ptr<Mesh> owner;  // an expired owner means the address was reused
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t revision = 0;
    int64_t last_frame = 0;
};

// GPU copy of one Image, uploaded again when the revision or either dimension differs from the
// source.
struct GpuTexture {
    GLuint id = 0;
    uint32_t revision = 0;
    int width = 0, height = 0;
    int64_t last_frame = 0;
};

// A render target: colour + depth of one size.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    void Ensure(int w, int h);
    void Release();
};

class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    bool Init();

    bool IsNull() const override { return false; }
    void BeginFrame(int width, int height) override;
    void DrawWorld(const RenderWorld& world, const Camera& camera) override;
    void DrawUi(const UiDrawList& list) override;
    void EndFrame() override;
    bool RenderToImage(const RenderWorld& world, const Camera& camera, int w, int h, Image& out) override;
    bool ReadFrame(Image& out) override;

private:
    // One instanced draw: a sub-mesh (-1: all of it) with a material over a range of the
    // frame's instance matrices.
    struct DrawItem {
        GpuMesh* gpu;
        const Mesh* mesh;
        const Material* material;
        int submesh;
        bool receive_shadows;
        uint32_t first, count;
        Color outline_color;
        float outline_width;
    };
    // Before grouping: one instance's sub-mesh.
    struct Entry {
        DrawItem item;
        const Mat4* world;
        float distance;
    };

    void DrawScene(const RenderWorld& world, const Camera& camera, int w, int h);
    void DrawShadows();
    void ResizeShadowMap(int size);
    void DrawSky(const RenderWorld& world, const Camera& camera);
    void DrawParticles(const RenderWorld& world, const Camera& camera);
    void SetupLit(const RenderWorld& world, const Camera& camera);
    // Fires and torches near the camera's focus, and the characters that block them.
    void SetupLocalLights(const RenderWorld& world, const Camera& camera);
    void ApplyMaterial(const Material& m, bool receive_shadows);
    void DrawInstanced(const Mesh& mesh, int submesh, uint32_t first, uint32_t count);
    GpuMesh* Upload(const MeshPtr& mesh);
    GLuint Texture(const Image* image);
    void Collect(const RenderWorld& world, const Camera& camera);
    void Group(std::vector<Entry>& entries, std::vector<DrawItem>& out, bool sort_back_to_front);
    void UploadInstances();
    void ComputeShadowMatrix(const RenderWorld& world, const Camera& camera);

    Program lit_, depth_, outline_, sky_, particle_, ui_;
    Target frame_, icon_, scaled_;
    GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
    // Side of the square shadow map in texels; Init allocates the depth texture with this value.
    int shadow_size_ = 2048;
    Mat4 light_view_proj_{1};
    float shadow_texel_world_ = 0.05f;
    bool shadow_on_ = false;
    int local_lit_count_ = 0;
    GLuint instance_vbo_ = 0;
    size_t instance_capacity_ = 0;
    // white_tex_ is a single white texel that Texture returns for a missing or unusable image, so
    // multiplying by it leaves the colour as it was.
    GLuint white_tex_ = 0, empty_vao_ = 0;
    GLuint ui_vao_ = 0, ui_vbo_ = 0, ui_ibo_ = 0;
    GLuint particle_vao_ = 0, particle_vbo_ = 0;
    // Upload returns pointers into this map. They survive insertions, but not the erasing done in
    // EndFrame, so they must not be kept from one frame to the next.
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Image*, GpuTexture> textures_;
    std::vector<Mat4> matrices_;
    std::vector<Entry> opaque_entries_, shadow_entries_, outline_entries_, transparent_entries_;
    std::vector<DrawItem> opaque_, shadow_items_, outlines_, transparent_;
    // RenderToImage points this at its own framebuffer while DrawScene runs, then puts the former
    // value back.
    GLuint target_fbo_ = 0;
    std::vector<float> particle_verts_;
    int64_t frame_no_ = 0;
    // Set once EndFrame has completed a frame; ReadFrame refuses to read before that.
    bool frame_ready_ = false;
    // True between BeginFrame and EndFrame. RenderToImage and ReadFrame use it to decide which
    // framebuffer to leave bound.
    bool in_frame_ = false;
};

}  // namespace engine::gl
