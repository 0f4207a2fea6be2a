/*
 * Holds the GLSL sources that Init compiles in pairs into six programs: lit meshes, depth only,
 * outlines, sky, particles and interface. The mesh vertex shaders share one block of inputs,
 * spliced in after the precision lines because the version line has to come first. They build the
 * world matrix from four instance columns, so one draw call can place many copies. Slot numbers
 * must agree with the vertex layouts set on the C++ side, and uniforms are found by name, so a
 * renamed one is silently ignored unless its lookup changes too.
 */
#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

// Attribute slots shared by every mesh program: 0 position, 1 normal, 2 uv, 3 colour,
// 5..8 the instance's world matrix.
#define MESH_INPUTS                            \
    "layout(location = 0) in vec3 a_pos;\n"    \
    "layout(location = 1) in vec3 a_normal;\n" \
    "layout(location = 2) in vec2 a_uv;\n"     \
    "layout(location = 3) in vec4 a_color;\n"  \
    "layout(location = 5) in vec4 a_m0;\n"     \
    "layout(location = 6) in vec4 a_m1;\n"     \
    "layout(location = 7) in vec4 a_m2;\n"     \
    "layout(location = 8) in vec4 a_m3;\n"

// Dividing the normal by the squared column lengths undoes the scale: with x scaled by 2, the x
// part is divided by 4 and multiplied by 2, giving the needed 1/2. This holds for perpendicular
// columns of non-zero length, not for shear. Shading mode 3 adds two waves of up to 0.06 each, and
// its normal uses their derivatives: 0.06 * 0.55 = 0.033 and 0.06 * 0.45 = 0.027, so these numbers
// must change together. The shadow lookup moves 1 texel for a face turned to the light and 3 for
// one edge-on.
const char* const kLitVertex = R"(#version 300 es
precision highp float;
precision highp int;
)" MESH_INPUTS R"(
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
uniform float u_time;
uniform int u_shading;
uniform float u_shadow_texel;
uniform vec3 u_light_dir;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;
void main() {
    mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
    vec4 wp = m * vec4(a_pos, 1.0);
    mat3 m3 = mat3(m);
    // Inverse-transpose for rotation times scale, without a matrix inverse per vertex.
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = normalize(m3 * (a_normal / s2));
    if (u_shading == 3) {
        float w1 = sin(wp.x * 0.55 + u_time * 1.3) * 0.06;
        float w2 = cos(wp.z * 0.45 + u_time * 1.1) * 0.06;
        wp.y += w1 + w2;
        n = normalize(vec3(-cos(wp.x * 0.55 + u_time * 1.3) * 0.033, 1.0, sin(wp.z * 0.45 + u_time * 1.1) * 0.027));
    }
    v_world = wp.xyz;
    v_normal = n;
    v_uv = a_uv;
    v_color = a_color;
    // Push the lookup point along the normal to keep flat faces free of shadow acne.
    float slope = 1.0 - abs(dot(n, u_light_dir));
    v_shadow = u_light_view_proj * vec4(wp.xyz + n * u_shadow_texel * (1.0 + 2.0 * slope), 1.0);
    gl_Position = u_view_proj * wp;
}
)";

// Order matters in main: emission comes before fog so that distance hides it, and premultiplying
// comes last so that it scales the fogged colour. Shading mode 1 skips lighting. Point light falls
// off as a square: at half range, 0.5 * 0.5 = 0.25. CapsuleLight finds the closest points between
// the ray to the light and the capsule's axis, and needs a non-zero height because it divides by
// it. Shadows fade over the last fifth of their range: with range 50 they are full to 40, half at
// 45 and gone at 50. Counts must stay within 4 lights and 2 capsules.
const char* const kLitFragment = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2DShadow;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadow_map;
uniform int u_shading;
uniform int u_alpha_test;
uniform float u_cutoff;
uniform int u_premultiply;
uniform int u_receive_shadows;
uniform float u_shadow_strength;
uniform float u_shadow_uv;      // one shadow-map texel in uv
uniform float u_shadow_range;   // distance at which shadows have faded out
uniform vec3 u_light_dir;       // direction the light travels
uniform vec3 u_light_color;     // colour times intensity
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform vec3 u_fog;             // start, end, on
uniform int u_point_count;
uniform vec4 u_point_box;       // x/z extent of every lit light's reach: min x, min z, max x, max z
uniform vec4 u_point_pos[4];    // position, range
uniform vec3 u_point_color[4];  // colour times intensity
uniform int u_capsule_count;
uniform vec4 u_capsule[2];      // base, radius
uniform float u_capsule_height[2];
out vec4 o_color;

// How much of a point light reaches p past an upright capsule (a character): soft-edged, and
// never on the capsule's own surface.
float CapsuleLight(vec3 p, vec3 l, int c) {
    vec3 a = u_capsule[c].xyz;
    float r = u_capsule[c].w;
    vec3 axis = vec3(0.0, u_capsule_height[c], 0.0);
    float t0 = clamp((p.y - a.y) / axis.y, 0.0, 1.0);
    if (length(p - (a + axis * t0)) < r * 1.25) return 1.0;
    vec3 d1 = l - p, r0 = p - a;
    float aa = dot(d1, d1), e = axis.y * axis.y, f = dot(axis, r0), cc = dot(d1, r0), bb = dot(d1, axis);
    float den = aa * e - bb * bb;
    float s = den > 1e-6 ? clamp((bb * f - cc * e) / den, 0.0, 1.0) : 0.0;
    float t = clamp((bb * s + f) / e, 0.0, 1.0);
    s = clamp((bb * t - cc) / aa, 0.0, 1.0);
    float dist = length(p + d1 * s - (a + axis * t));
    // The shadow widens and softens with distance from the body, as a real one does.
    float soft = r * (0.4 + 1.5 * s);
    return mix(0.15, 1.0, smoothstep(r - soft * 0.5, r + soft, dist));
}

vec3 PointLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point_pos[i].xyz - v_world;
        float range = u_point_pos[i].w;
        float dist2 = dot(d, d);
        if (dist2 >= range * range) continue;
        float dist = sqrt(dist2);
        vec3 l = d / max(dist, 1e-4);
        float att = 1.0 - dist / range;
        att *= att;
        float k = att * clamp(dot(n, l) * 0.8 + 0.2, 0.0, 1.0);
        // A body farther from this point than the light is cannot stand between them.
        for (int c = 0; c < u_capsule_count; ++c)
            if (length(u_capsule[c].xz - v_world.xz) < dist) k *= CapsuleLight(v_world, u_point_pos[i].xyz, c);
        sum += u_point_color[i] * k;
    }
    return sum;
}

float Shadow(float dist) {
    if (u_receive_shadows == 0 || u_shadow_strength <= 0.0) return 1.0;
    vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered compares in a rotated square: a soft edge a few texels wide.
    vec2 o1 = vec2(0.6, 1.4) * u_shadow_uv, o2 = vec2(1.4, -0.6) * u_shadow_uv;
    float lit = (texture(u_shadow_map, vec3(p.xy + o1, p.z)) + texture(u_shadow_map, vec3(p.xy - o1, p.z)) +
                 texture(u_shadow_map, vec3(p.xy + o2, p.z)) + texture(u_shadow_map, vec3(p.xy - o2, p.z))) * 0.25;
    float fade = clamp((dist - u_shadow_range * 0.8) / (u_shadow_range * 0.2), 0.0, 1.0);
    return mix(1.0, lit, u_shadow_strength * (1.0 - fade));
}

float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
    vec4 albedo = u_color * v_color * texture(u_tex, v_uv);
    if (u_alpha_test == 1 && albedo.a < u_cutoff) discard;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 to_cam = u_camera_pos - v_world;
    float dist = length(to_cam);
    vec3 view = to_cam / max(dist, 1e-4);
    if (u_shading == 2) {
        // Terrain: steep ground turns to rock, and each cell varies a little.
        float steep = smoothstep(0.72, 0.55, n.y);
        albedo.rgb = mix(albedo.rgb, vec3(0.46, 0.43, 0.40), steep);
        albedo.rgb *= 0.94 + 0.08 * Hash(floor(v_world.xz * 0.5));
    }
    vec3 color;
    if (u_shading == 1) {
        color = albedo.rgb;
    } else {
        float ndl = dot(n, -u_light_dir);
        // A little wrap keeps the unlit side of low-poly shapes from going flat black.
        float diffuse = clamp(ndl * 0.85 + 0.15, 0.0, 1.0);
        float sh = Shadow(dist);
        if (ndl <= 0.0) sh = min(sh, 1.0);
        vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
        // Most of the screen lies beyond every fire's reach: one box test spares it the loop.
        bool near_light = u_point_count > 0 && v_world.x > u_point_box.x && v_world.z > u_point_box.y &&
                          v_world.x < u_point_box.z && v_world.z < u_point_box.w;
        vec3 local = near_light ? PointLights(n) : vec3(0.0);
        color = albedo.rgb * (ambient + u_light_color * diffuse * sh + local);
        if (u_shading == 3) {
            vec3 h = normalize(view - u_light_dir);
            float spec = pow(max(dot(n, h), 0.0), 80.0) * sh;
            float fresnel = pow(1.0 - max(dot(n, view), 0.0), 4.0);
            color = mix(color, u_sky_ambient * 0.9, fresnel * 0.6) + u_light_color * spec * 0.8;
            albedo.a = mix(albedo.a, 1.0, fresnel * 0.7);
        }
    }
    color += u_emission;
    if (u_fog.z > 0.5) {
        float f = clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
        color = mix(color, u_fog_color, f);
    }
    if (u_premultiply == 1) color *= albedo.a;
    o_color = vec4(color, albedo.a);
}
)";

// Position only, for passes that need nothing but depth. It applies the instance matrix as the lit
// shader does, without the wave displacement of shading mode 3.
const char* const kDepthVertex = R"(#version 300 es
precision highp float;
precision highp int;
)" MESH_INPUTS R"(
uniform mat4 u_view_proj;
void main() {
    mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
    gl_Position = u_view_proj * (m * vec4(a_pos, 1.0));
}
)";

// Nothing to compute: GL writes the depth itself, and the program must still have a fragment stage
// to link in OpenGL ES.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
precision highp int;
void main() {}
)";

// Grows the mesh by moving each vertex along its world-space normal. Because the normal is
// normalised after the instance transform, u_width is in world units and does not scale with the
// instance; under a perspective camera the rim looks thinner with distance. The scale correction
// is the one used in the lit vertex shader.
const char* const kOutlineVertex = R"(#version 300 es
precision highp float;
precision highp int;
)" MESH_INPUTS R"(
uniform mat4 u_view_proj;
uniform float u_width;
void main() {
    mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
    mat3 m3 = mat3(m);
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = normalize(m3 * (a_normal / s2));
    vec4 wp = m * vec4(a_pos, 1.0);
    gl_Position = u_view_proj * vec4(wp.xyz + n * u_width, 1.0);
}
)";

// Writes the colour untouched by light, fog or premultiplying, so u_color must already suit the
// blend mode in use.
const char* const kOutlineFragment = R"(#version 300 es
precision mediump float;
precision highp int;
uniform vec4 u_color;
out vec4 o_color;
void main() { o_color = u_color; }
)";

const char* const kSkyVertex = R"(#version 300 es
precision highp float;
precision highp int;
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

// Unprojects the pixel on the near and far planes and takes the direction between them, so the
// camera position cancels out. The power of 0.6 makes the top colour take over soon above the
// horizon; below it the horizon colour darkens to 75 percent straight down. The sun is a sharp
// disc, from the power of 900, plus a wide faint glow, from the power of 12. u_sun_dir has to be
// of unit length for these powers to hold.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_sun_dir;  // towards the sun
uniform vec3 u_sun_color;
out vec4 o_color;
void main() {
    vec4 a = u_inv_view_proj * vec4(v_ndc, -1.0, 1.0);
    vec4 b = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float h = clamp(d.y, -1.0, 1.0);
    vec3 c = mix(u_horizon, u_top, pow(clamp(h, 0.0, 1.0), 0.6));
    if (h < 0.0) c = u_horizon * (1.0 + h * 0.25);
    float s = max(dot(d, u_sun_dir), 0.0);
    c += u_sun_color * (pow(s, 900.0) * 2.0 + pow(s, 12.0) * 0.12);
    o_color = vec4(c, 1.0);
}
)";

// Positions arrive as finished world-space corners, so the quad is not turned towards the camera
// here. a_corner merely tells the fragment shader where in the quad a pixel lies.
const char* const kParticleVertex = R"(#version 300 es
precision highp float;
precision highp int;
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 a_color;
uniform mat4 u_view_proj;
out vec4 v_color;
out vec2 v_corner;
layout(location = 2) in vec2 a_corner;
void main() {
    v_color = a_color;
    v_corner = a_corner;
    gl_Position = u_view_proj * vec4(a_pos, 1.0);
}
)";

// A round particle keeps full alpha up to a third of its radius, where 1.5 - 0.5 = 1, and reaches
// zero at length 1, so the quad's corners vanish. A streak keeps 40 percent at its side edges and
// 45 percent at its tail. The premultiplied output lets additive and ordinary particles share one
// blend function of one and one minus source alpha.
const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
precision highp int;
in vec4 v_color;
in vec2 v_corner;
uniform int u_additive;
uniform int u_round;
uniform vec3 u_light;  // what lights smoke and rain; glowing particles ignore it
out vec4 o_color;
void main() {
    float a = v_color.a;
    if (u_round == 1) a *= clamp(1.5 - length(v_corner) * 1.5, 0.0, 1.0);
    // A streak fades across its width and towards its tail (corner y -1 trails the motion).
    else a *= (1.0 - abs(v_corner.x) * 0.6) * (0.45 + 0.55 * (v_corner.y * 0.5 + 0.5));
    vec3 c = u_additive == 1 ? v_color.rgb : v_color.rgb * u_light;
    // Premultiplied output; additive particles leave alpha 0 so they only add light.
    o_color = vec4(c * a, u_additive == 1 ? 0.0 : a);
}
)";

// Maps 0..u_screen to -1..1: on an 800 by 600 screen, (400, 300) becomes (0, 0). Y is not flipped,
// so y = 0 lies at the bottom of GL's clip space. u_screen must not be zero.
const char* const kUiVertex = R"(#version 300 es
precision highp float;
precision highp int;
layout(location = 0) in vec2 a_pos;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Both branches give premultiplied colour. With u_alpha_only the red channel is coverage and
// scales all four components, as fits a premultiplied vertex colour. Otherwise the texel is
// premultiplied first: white at alpha 0.5 under a white vertex colour gives 0.5 in all four
// channels.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
precision highp int;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform int u_alpha_only;
out vec4 o_color;
void main() {
    vec4 t = texture(u_tex, v_uv);
    // Images hold straight alpha; vertex colours come premultiplied.
    if (u_alpha_only == 1) o_color = v_color * t.r;
    else o_color = v_color * vec4(t.rgb * t.a, t.a);
}
)";

}  // namespace engine::gl
