/*
 * Draws the render world with OpenGL in one pass over its instances followed by several draw
 * passes. DrawWorld picks the target, full size or scaled down, and DrawScene does the rest: it
 * fits the shadow box, culls instances into entry lists, groups those into batches and uploads all
 * their matrices at once. The passes then run in a fixed order: shadow map, sky or clear, opaque,
 * outlines, transparent, particles. Each batch is a range in the shared matrices_ array, so
 * nothing may be added to that array after the upload. GL state carries over from pass to pass, so
 * each pass sets what it depends on.
 */
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/DetailCull.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace engine::gl {
namespace {

// Six inward-facing planes taken from the rows of a view-projection matrix; glm indexes by column
// first, hence m[column][row]. Adding and subtracting row 2 assumes clip depth from -w to w, which
// matches the _NO projection used for the light.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        // Dividing by the normal's length makes the plane test a distance in world units, which
        // can be compared with a sphere's radius.
        for (int i = 0; i < 6; ++i) planes[i] = p[i] / glm::length(Vec3(p[i]));
    }
    bool Sphere(const Vec3& c, float r) const {
        // Rejects only a sphere wholly behind one plane. One just outside a corner may still pass,
        // which costs a draw but never loses a visible object.
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

GLenum Factor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

Vec3 GlRendererRgb(const Color& c, float k = 1) { return Vec3(c.r, c.g, c.b) * k; }

}  // namespace

void GlRenderer::DrawWorld(const RenderWorld& world, const Camera& camera) {
    if (!in_frame_) return;
    if (quality_.shadow_size != shadow_size_) ResizeShadowMap(quality_.shadow_size);
    const float scale = std::clamp(quality_.scale, 0.25f, 1.0f);
    if (scale >= 0.999f) {
        target_fbo_ = frame_.fbo;
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
        DrawScene(world, camera, width_, height_);
        return;
    }
    // Fewer pixels for the world, stretched back smoothly under the full-size interface.
    const int sw = std::max(1, static_cast<int>(width_ * scale)),
              sh = std::max(1, static_cast<int>(height_ * scale));
    scaled_.Ensure(sw, sh);
    Camera scaled_camera = camera;
    // Taken from the whole-pixel size, not from scale: 1281 wide at 0.5 gives 640 pixels, and 640
    // / 1281 makes a full-width viewport end exactly at the target's edge.
    const float fx = static_cast<float>(sw) / width_, fy = static_cast<float>(sh) / height_;
    scaled_camera.viewport_x *= fx;
    scaled_camera.viewport_y *= fy;
    scaled_camera.pixel_width *= fx;
    scaled_camera.pixel_height *= fy;
    target_fbo_ = scaled_.fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_.fbo);
    glViewport(0, 0, sw, sh);
    // DrawScene clears only the camera's viewport, so the rest of the scaled target would
    // otherwise carry an old picture into the blit.
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(world, scaled_camera, sw, sh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
    // Colour only: the interface goes on top without the world's depth, and GL does not allow
    // linear filtering when depth is blitted.
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    target_fbo_ = frame_.fbo;
}

void GlRenderer::ResizeShadowMap(int size) {
    shadow_size_ = std::clamp(size, 256, 4096);
    // New storage under the same texture name. The old depths are lost, which does no harm because
    // DrawShadows clears and refills the map before it is sampled.
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlRenderer::ComputeShadowMatrix(const RenderWorld& world, const Camera& camera) {
    const DirectionalLight& light = world.light;
    shadow_on_ = light.enabled && light.shadows && light.shadow_strength > 0 && light.intensity > 0;
    // Leaves the old matrix and texel size in place; SetupLit sends a shadow strength of 0 in that
    // case.
    if (!shadow_on_) return;
    Vec3 dir = math::Normalized(light.Direction());
    if (math::SqrLength(dir) == 0) dir = Vec3(0, -1, 0);
    // Half the side of the square the shadow map covers. A shadow distance of 60 gives r = 30: a
    // box 60 units wide centred 30 units ahead of the camera, so little of the map is spent behind
    // it.
    float r = std::max(light.shadow_distance, 1.0f) * 0.5f;
    Vec3 center = camera.position + camera.Forward() * r;
    // lookAt needs an up vector that is not parallel to the view direction, which a light from
    // straight overhead would break.
    Vec3 up = std::abs(dir.y) > 0.99f ? math::kForward : math::kUp;
    // The eye sits 4r back and the far plane below is at 8r, so casters well outside the box along
    // the light's direction still reach the map.
    Mat4 view = glm::lookAtLH(center - dir * (r * 4), center, up);
    // Snap the centre to whole texels so shadow edges do not crawl as the camera moves.
    float texel = 2 * r / shadow_size_;
    Vec4 c = view * Vec4(center, 1);
    Vec2 snap(std::floor(c.x / texel) * texel - c.x, std::floor(c.y / texel) * texel - c.y);
    Mat4 proj = glm::orthoLH_NO(-r, r, -r, r, 0.1f, r * 8);
    Mat4 shift = glm::translate(Mat4(1), Vec3(-snap.x, -snap.y, 0));
    light_view_proj_ = proj * shift * view;
    shadow_texel_world_ = texel;
}

void GlRenderer::Collect(const RenderWorld& world, const Camera& camera) {
    opaque_entries_.clear();
    shadow_entries_.clear();
    outline_entries_.clear();
    transparent_entries_.clear();
    Frustum view(camera.ViewProjection());
    // May be built from an older matrix when shadows are off; the shadow_on_ test below comes
    // first, so it is not consulted then.
    Frustum light(light_view_proj_);
    // Past the end of the fog everything is fog colour: no need to draw it.
    const Environment& env = world.environment;
    const float draw_distance = env.fog && camera.fog ? env.fog_end : INFINITY;
    world.ForEachInstance([&](const RenderInstance& inst) {
        if (!inst.visible || !inst.mesh || inst.mesh->indices.empty()) return;
        // The range check comes before the shift, because shifting a 32-bit value by a negative
        // amount or by 32 and more is undefined.
        if (inst.layer < 0 || inst.layer > 31 || !(camera.culling_mask & (1u << inst.layer))) return;
        const Bounds& b = inst.mesh->GetBounds();
        Vec3 c = Vec3(inst.world * Vec4(b.center, 1));
        // The longest axis scales the bounding sphere: a scale of (1, 3, 1) triples the radius, so
        // a stretched object is not culled too early.
        float scale = std::max({glm::length(Vec3(inst.world[0])), glm::length(Vec3(inst.world[1])),
                                glm::length(Vec3(inst.world[2]))});
        float radius = glm::length(b.extents) * scale;
        float dist = glm::length(c - camera.position);
        // An object of radius 0.15 is drawn up to 20 units away, since its own limit of 15 is
        // below the distance within which everything draws.
        bool in_view = dist - radius < draw_distance && !detail_cull::TooSmallToDraw(radius, dist) &&
                       view.Sphere(c, radius);
        // Tested apart from in_view, so an object behind the camera or past the fog can still
        // throw a shadow into the picture.
        bool casts = shadow_on_ && inst.cast_shadows && !detail_cull::TooSmallForShadow(radius, dist) &&
                     light.Sphere(c, radius);
        if (!in_view && !casts) return;
        GpuMesh* gpu = Upload(inst.mesh);
        if (!gpu) return;
        // Sub-meshes without a material slot are not drawn, and surplus materials are ignored.
        int subs = std::min<int>(inst.mesh->SubMeshCount(), static_cast<int>(inst.materials.size()));
        for (int i = 0; i < subs; ++i) {
            const Material* m = inst.materials[i].get();
            if (!m) continue;
            bool receive = inst.receive_shadows && m->receive_shadows;
            // Holds raw pointers to the mesh, the material and the instance's matrix, so the
            // render world must not change until the entries have been grouped and drawn.
            Entry e{{gpu, inst.mesh.get(), m, i, receive, 0, 1, {}, 0}, &inst.world, dist};
            if (in_view) (m->IsTransparent() ? transparent_entries_ : opaque_entries_).push_back(e);
            if (casts && m->cast_shadows && !m->IsTransparent()) {
                // The depth pass uses no material settings. Clearing them lets objects that differ
                // only in material share one shadow batch.
                e.item.material = nullptr;
                e.item.receive_shadows = false;
                shadow_entries_.push_back(e);
            }
        }
        if (in_view && inst.outline) {
            // Sub-mesh -1 stands for the whole index buffer, so the rim is drawn once for the
            // object and not once for each material.
            Entry e{{gpu, inst.mesh.get(), nullptr, -1, false, 0, 1, inst.outline_color, inst.outline_width},
                    &inst.world,
                    dist};
            outline_entries_.push_back(e);
        }
    });
}

// Turns entries into draws, appending each one's matrix to matrices_ so that first and count name
// a contiguous range. If 10 matrices are already there, a group of 3 gets first 10, count 3, and
// the next group starts at 13.
void GlRenderer::Group(std::vector<Entry>& entries, std::vector<DrawItem>& out, bool back_to_front) {
    out.clear();
    if (back_to_front) {
        // Each transparent piece is drawn on its own, farthest first.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            // The render queue outranks distance, and the stable sort keeps equally distant pieces
            // in collection order, so they do not swap from frame to frame.
            if (a.item.material->render_queue != b.item.material->render_queue)
                return a.item.material->render_queue < b.item.material->render_queue;
            return a.distance > b.distance;
        });
        for (const Entry& e : entries) {
            DrawItem d = e.item;
            d.first = static_cast<uint32_t>(matrices_.size());
            d.count = 1;
            matrices_.push_back(*e.world);
            out.push_back(d);
        }
        return;
    }
    // Entries with equal keys can be drawn by one call. Pointers are compared only to bring equal
    // ones together; the order between different materials means nothing.
    auto key = [](const Entry& e) {
        int queue = e.item.material ? e.item.material->render_queue : 0;
        return std::tuple(queue, e.item.material, e.item.mesh, e.item.submesh, e.item.receive_shadows,
                          e.item.outline_width);
    };
    std::sort(entries.begin(), entries.end(),
              [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    for (size_t i = 0; i < entries.size();) {
        size_t j = i;
        DrawItem d = entries[i].item;
        d.first = static_cast<uint32_t>(matrices_.size());
        // Outline colour is not part of the sort key, so it is checked here: neighbours of
        // different colours are split into separate draws and keep their own colour.
        while (j < entries.size() && key(entries[j]) == key(entries[i]) &&
               entries[j].item.outline_color == d.outline_color) {
            matrices_.push_back(*entries[j].world);
            ++j;
        }
        d.count = static_cast<uint32_t>(j - i);
        out.push_back(d);
        i = j;
    }
}

void GlRenderer::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    size_t bytes = matrices_.size() * sizeof(Mat4);
    // Grows at least twofold: from 65536 bytes, a need for 1025 matrices of 64 bytes (65600) takes
    // it to 131072. It never shrinks.
    if (bytes > instance_capacity_) instance_capacity_ = std::max(bytes, instance_capacity_ * 2);
    // A fresh store each time, so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, instance_capacity_, nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, matrices_.data());
}

void GlRenderer::DrawInstanced(const Mesh& mesh, int submesh, uint32_t first, uint32_t count) {
    auto it = meshes_.find(&mesh);
    if (it == meshes_.end() || count == 0) return;
    glBindVertexArray(it->second.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // GLES 3 has no base-instance draw, so the batch's start goes into the attribute offsets
    // instead. Locations 5 to 8 take the four matrix columns; with first = 10 they begin at bytes
    // 640, 656, 672 and 688. The vertex array remembers these offsets, so they must be set again
    // for each batch of the same mesh.
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(5 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(first * sizeof(Mat4) + i * sizeof(Vec4)));
    Mesh::SubMesh s =
        submesh < 0 ? Mesh::SubMesh{0, static_cast<uint32_t>(mesh.indices.size())} : mesh.GetSubMesh(submesh);
    if (s.index_count == 0) return;
    // The offset is in bytes, four for each 32-bit index.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(s.index_count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(s.first_index) * 4),
                            static_cast<GLsizei>(count));
    stats_.draw_calls++;
    stats_.triangles += static_cast<int64_t>(s.index_count / 3) * count;
}

void GlRenderer::DrawShadows() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glViewport(0, 0, shadow_size_, shadow_size_);
    // glClear obeys the depth mask, so with writes off the old depths would survive.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both faces cast, so thin leaves and planes shadow too; the offset keeps acne away.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_.id);
    glUniformMatrix4fv(depth_.U("u_view_proj"), 1, GL_FALSE, &light_view_proj_[0][0]);
    for (const DrawItem& d : shadow_items_) DrawInstanced(*d.mesh, d.submesh, d.first, d.count);
    // Left on, the offset would push the depths of the scene's own triangles too.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawSky(const RenderWorld& world, const Camera& camera) {
    const Environment& env = world.environment;
    // The sky is painted first, without testing or writing depth, so whatever is drawn later
    // covers it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.id);
    Mat4 inv = glm::inverse(camera.ViewProjection());
    glUniformMatrix4fv(sky_.U("u_inv_view_proj"), 1, GL_FALSE, &inv[0][0]);
    Vec3 top = GlRendererRgb(env.sky_top), horizon = GlRendererRgb(env.sky_horizon);
    glUniform3fv(sky_.U("u_top"), 1, &top[0]);
    glUniform3fv(sky_.U("u_horizon"), 1, &horizon[0]);
    // The light's direction points away from the sun, so it is negated to point towards it.
    Vec3 sun = -math::Normalized(world.light.Direction());
    Vec3 sun_color = world.light.enabled
                         ? GlRendererRgb(world.light.color, std::min(world.light.intensity, 1.5f))
                         : Vec3(0);
    glUniform3fv(sky_.U("u_sun_dir"), 1, &sun[0]);
    glUniform3fv(sky_.U("u_sun_color"), 1, &sun_color[0]);
    glBindVertexArray(empty_vao_);
    // A single triangle drawn with no vertex buffers; core GL still wants a vertex array bound,
    // hence the empty one.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.draw_calls++;
    stats_.triangles += 1;
}

// Selects the lit program and loads what all materials share; ApplyMaterial and SetupLocalLights
// write to whichever program is current, so this must come before them.
void GlRenderer::SetupLit(const RenderWorld& world, const Camera& camera) {
    const Environment& env = world.environment;
    const DirectionalLight& l = world.light;
    glUseProgram(lit_.id);
    Mat4 vp = camera.ViewProjection();
    glUniformMatrix4fv(lit_.U("u_view_proj"), 1, GL_FALSE, &vp[0][0]);
    glUniformMatrix4fv(lit_.U("u_light_view_proj"), 1, GL_FALSE, &light_view_proj_[0][0]);
    glUniform1f(lit_.U("u_time"), world.time);
    glUniform1f(lit_.U("u_shadow_texel"), shadow_texel_world_);
    Vec3 dir = math::Normalized(l.Direction());
    glUniform3fv(lit_.U("u_light_dir"), 1, &dir[0]);
    Vec3 lc = l.enabled ? GlRendererRgb(l.color, l.intensity * 0.85f) : Vec3(0);
    glUniform3fv(lit_.U("u_light_color"), 1, &lc[0]);
    Vec3 sky = GlRendererRgb(env.ambient_color, env.ambient_intensity * 0.45f);
    Vec3 ground = GlRendererRgb(env.ground, env.ambient_intensity * 0.45f);
    glUniform3fv(lit_.U("u_sky_ambient"), 1, &sky[0]);
    glUniform3fv(lit_.U("u_ground_ambient"), 1, &ground[0]);
    glUniform3fv(lit_.U("u_camera_pos"), 1, &camera.position[0]);
    Vec3 fog_color = GlRendererRgb(env.fog_color);
    glUniform3fv(lit_.U("u_fog_color"), 1, &fog_color[0]);
    glUniform3f(lit_.U("u_fog"), env.fog_start, env.fog_end, env.fog && camera.fog ? 1.0f : 0.0f);
    // Strength 0 covers the frames without a shadow pass, when the map and its matrix are out of
    // date.
    glUniform1f(lit_.U("u_shadow_strength"), shadow_on_ ? l.shadow_strength : 0.0f);
    glUniform1f(lit_.U("u_shadow_uv"), 1.0f / shadow_size_);
    glUniform1f(lit_.U("u_shadow_range"), l.shadow_distance);
    SetupLocalLights(world, camera);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    // ApplyMaterial binds its texture to the active unit; left on unit 1, it would replace the
    // shadow map.
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::ApplyMaterial(const Material& m, bool receive_shadows) {
    glUniform4f(lit_.U("u_color"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(lit_.U("u_emission"), m.emission.r, m.emission.g, m.emission.b);
    glUniform1i(lit_.U("u_shading"), static_cast<int>(m.shading));
    glUniform1i(lit_.U("u_alpha_test"), m.alpha_test ? 1 : 0);
    glUniform1f(lit_.U("u_cutoff"), m.cutoff);
    glUniform1i(lit_.U("u_premultiply"), m.premultiply ? 1 : 0);
    glUniform1i(lit_.U("u_receive_shadows"), receive_shadows ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, Texture(m.texture));
    // One and Zero simply overwrite the target, the same as no blending, so blending is switched
    // off for them.
    bool blend = !(m.src_blend == BlendFactor::One && m.dst_blend == BlendFactor::Zero);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(Factor(m.src_blend), Factor(m.dst_blend));
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(m.depth_write ? GL_TRUE : GL_FALSE);
    if (m.double_sided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

// The order matters: Collect culls against the light matrix, the four Group calls append to one
// matrices_ array, and the upload must follow them all and precede the first draw.
void GlRenderer::DrawScene(const RenderWorld& world, const Camera& camera, int w, int h) {
    ComputeShadowMatrix(world, camera);
    Collect(world, camera);
    matrices_.clear();
    Group(opaque_entries_, opaque_, false);
    Group(shadow_entries_, shadow_items_, false);
    Group(outline_entries_, outlines_, false);
    Group(transparent_entries_, transparent_, true);
    UploadInstances();

    if (shadow_on_) DrawShadows();

    glBindFramebuffer(GL_FRAMEBUFFER, target_fbo_);
    int vx = static_cast<int>(camera.viewport_x), vy = static_cast<int>(camera.viewport_y);
    int vw = camera.pixel_width > 0 ? static_cast<int>(camera.pixel_width) : w;
    int vh = camera.pixel_height > 0 ? static_cast<int>(camera.pixel_height) : h;
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor, so a camera covering part of the target
    // clears only its own part.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    if (camera.clear_to_sky) {
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSky(world, camera);
    } else {
        glClearColor(camera.clear_color.r, camera.clear_color.g, camera.clear_color.b, camera.clear_color.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // our front faces wind clockwise
    glCullFace(GL_BACK);
    SetupLit(world, camera);
    const Material* current = nullptr;
    bool current_receive = false;
    for (const DrawItem& d : opaque_) {
        // Batches are sorted by material, so neighbours often share one and the uniform and state
        // changes can be skipped. The null start forces the first batch to apply its own.
        if (d.material != current || d.receive_shadows != current_receive) {
            ApplyMaterial(*d.material, d.receive_shadows);
            current = d.material;
            current_receive = d.receive_shadows;
        }
        DrawInstanced(*d.mesh, d.submesh, d.first, d.count);
    }

    if (!outlines_.empty()) {
        // Inverted hull: the back faces pushed out along the normals show as a rim.
        glUseProgram(outline_.id);
        Mat4 vp = camera.ViewProjection();
        glUniformMatrix4fv(outline_.U("u_view_proj"), 1, GL_FALSE, &vp[0][0]);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        for (const DrawItem& d : outlines_) {
            glUniform4f(outline_.U("u_color"), d.outline_color.r, d.outline_color.g, d.outline_color.b,
                        d.outline_color.a);
            glUniform1f(outline_.U("u_width"), d.outline_width);
            DrawInstanced(*d.mesh, -1, d.first, d.count);
        }
        // ApplyMaterial only turns culling on or off, so a front-face setting left here would show
        // transparent objects inside out.
        glCullFace(GL_BACK);
    }

    if (!transparent_.empty()) {
        // The outline pass may have switched programs, so the lit one is selected again.
        SetupLit(world, camera);
        for (const DrawItem& d : transparent_) {
            ApplyMaterial(*d.material, d.receive_shadows);
            DrawInstanced(*d.mesh, d.submesh, d.first, d.count);
        }
    }
    DrawParticles(world, camera);

    // A transparent material may have left depth writes off, which would stop later depth clears
    // from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine::gl
