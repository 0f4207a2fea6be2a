/*
 * Draws two blended passes: the toolkit's interface batches and the particles of the visible
 * emitters. Both upload geometry held on the CPU as stream data, set the depth, culling and blend
 * state they need, and add to stats_. On the way out both turn blending off and depth writes back
 * on, since later drawing shares that GL state. The interface pass binds the frame's framebuffer
 * itself, while the particle pass draws into whatever is already bound.
 */
#include <algorithm>

#include "engine/render/gl/GlRenderer.h"

namespace engine::gl {

void GlRenderer::DrawUi(const UiDrawList& list) {
    if (!in_frame_ || list.batches.empty() || list.vertices.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
    glViewport(0, 0, width_, height_);
    // Batches are layered purely by their order in the list, a later one covering an earlier one,
    // so depth must play no part.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the toolkit's colours are premultiplied
    glUseProgram(ui_.id);
    glUniform2f(ui_.U("u_screen"), static_cast<float>(width_), static_cast<float>(height_));
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    glBufferData(GL_ARRAY_BUFFER, list.vertices.size() * sizeof(UiVertex), list.vertices.data(),
                 GL_STREAM_DRAW);
    // The element buffer binding is stored in the bound vertex array, so ui_vao_ has to be bound
    // before this line.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.indices.size() * 4, list.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    const size_t n_indices = list.indices.size();
    for (const UiBatch& b : list.batches) {
        // A batch reaching past the index list is skipped whole: first_index 90 with 12 indices
        // needs 102, so a list of 100 rejects it. The sum is taken as size_t so that large values
        // do not wrap in a narrower type.
        if (b.index_count == 0 || static_cast<size_t>(b.first_index) + b.index_count > n_indices) continue;
        if (b.clip) {
            if (b.clip_w <= 0 || b.clip_h <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(b.clip_x), static_cast<GLint>(b.clip_y),
                      static_cast<GLsizei>(b.clip_w + 0.5f), static_cast<GLsizei>(b.clip_h + 0.5f));
        } else {
            // The scissor test stays on from one batch to the next, so an unclipped batch has to
            // switch it off.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, Texture(b.texture));
        glUniform1i(ui_.U("u_alpha_only"), b.texture && b.alpha_only ? 1 : 0);
        // With an element buffer bound, the last argument is a byte offset. Indices take 4 bytes,
        // so first_index 6 becomes offset 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(b.first_index) * 4));
        stats_.draw_calls++;
        stats_.triangles += b.index_count / 3;
    }
    // The last batch may have left its clip on, which would also cut later draws and clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::DrawParticles(const RenderWorld& world, const Camera& camera) {
    bool any = false;
    world.ForEachEmitter(
        [&](const ParticleEmitter& e) { any = any || (e.visible && !e.Particles().empty()); });
    // Leaves before any GL state is touched when no visible emitter has a live particle.
    if (!any) return;
    glUseProgram(particle_.id);
    Mat4 vp = camera.ViewProjection();
    glUniformMatrix4fv(particle_.U("u_view_proj"), 1, GL_FALSE, &vp[0][0]);
    {
        const Environment& env = world.environment;
        const DirectionalLight& l = world.light;
        // One light value serves all particles. White ambient and a white light, both at intensity
        // 1, give 0.45 + 0.6 = 1.05; at light intensity 2 the sum 1.65 is capped to 1.2.
        Vec3 light = Vec3(env.ambient_color.r, env.ambient_color.g, env.ambient_color.b) *
                     env.ambient_intensity * 0.45f;
        if (l.enabled) light += Vec3(l.color.r, l.color.g, l.color.b) * l.intensity * 0.6f;
        light = glm::min(light, Vec3(1.2f));
        glUniform3fv(particle_.U("u_light"), 1, &light[0]);
    }
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by nearer solid geometry but write no depth, so they cannot cut holes
    // in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    const Vec3 right = camera.Right(), up = camera.Up(), fwd = camera.Forward();
    // Shared by the emitters to reuse its storage; it holds pointers, so sorting does not move the
    // particles themselves.
    std::vector<const Particle*> order;
    world.ForEachEmitter([&](const ParticleEmitter& e) {
        if (!e.visible || e.Particles().empty()) return;
        const ParticleSettings& s = e.settings;
        order.clear();
        for (const Particle& p : e.Particles()) order.push_back(&p);
        // Ordinary blending needs the farthest particle first, measured along the view direction.
        // Additive sums come out the same in any order, so the sort is skipped. Sorting is within
        // one emitter; emitters themselves are drawn in the order the world visits them.
        if (!s.additive)
            std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
                return glm::dot(a->position - camera.position, fwd) >
                       glm::dot(b->position - camera.position, fwd);
            });
        particle_verts_.clear();
        for (const Particle* p : order) {
            Vec3 ax = right * p->size, ay = up * p->size;
            if (s.stretch) {
                // A streak along the motion, as wide as the particle.
                Vec3 v = p->velocity * 0.05f;
                // The cross product is at right angles to both the motion and the line to the
                // camera, which turns the streak's flat side to the viewer. A speed of 10 gives a
                // half length of 0.5, so a streak 1 unit long. When the product is zero, as for a
                // particle at rest, the camera-facing square is kept.
                Vec3 side = math::Normalized(glm::cross(v, camera.position - p->position)) * p->size;
                if (math::SqrLength(side) > 0) {
                    ax = side;
                    ay = v;
                }
            }
            const Vec3 corner[4] = {p->position - ax - ay, p->position - ax + ay, p->position + ax + ay,
                                    p->position + ax - ay};
            const Vec2 uv[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            // Two triangles share the corner 0 to 2 diagonal. Each of the six vertices takes 9
            // floats (position, uv, colour), which is the divisor in the draw call below.
            for (int k : {0, 1, 2, 0, 2, 3}) {
                particle_verts_.insert(particle_verts_.end(),
                                       {corner[k].x, corner[k].y, corner[k].z, uv[k].x, uv[k].y, p->color.r,
                                        p->color.g, p->color.b, p->color.a});
            }
        }
        glBufferData(GL_ARRAY_BUFFER, particle_verts_.size() * sizeof(float), particle_verts_.data(),
                     GL_STREAM_DRAW);
        // The blend function is the same for both kinds of emitter, so the shader has to make the
        // difference.
        glUniform1i(particle_.U("u_additive"), s.additive ? 1 : 0);
        glUniform1i(particle_.U("u_round"), s.stretch ? 0 : 1);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particle_verts_.size() / 9));
        stats_.draw_calls++;
        stats_.triangles += static_cast<int64_t>(order.size()) * 2;
    });
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine::gl
