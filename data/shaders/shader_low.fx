// shader.fx at the "low" quality: the same techniques and parameters, lit
// without highlights. Format: README.md here.
//
// The 3D techniques set no blend or depth state: the drawing pass has set
// the ones it needs. Screen-space and sprite techniques turn culling off.

parameter float4x4 world_view_proj
parameter float4x4 world
parameter texture diffuse_texture
parameter texture normal_texture
parameter float time
parameter float4 light_pos
parameter float4 camera_pos
// Three rows (rotation | translation) per bone, 40 bones.
parameter float4 Bones[120]
// Particles: (position, size), (r, g, b, a). Shadows: (front, ground
// radius), (right, size).
parameter float4 particle_data[100]
parameter float4 camera_up
parameter float4 camera_left
parameter float4 planet_center

sampler diffuse_texture filter=mipmap address=wrap
sampler normal_texture filter=mipmap address=wrap

code {{
// The sun, the sky and the rim as in shader.fx.
const vec3 kSun = vec3(0.82, 0.78, 0.70);
const vec3 kSky = vec3(0.45, 0.46, 0.54);
const vec3 kRim = vec3(0.55, 0.65, 0.90);

vec3 safe_normalize(vec3 v, vec3 fallback) {
    float len = length(v);
    return len > 1e-5 ? v / len : fallback;
}

// Soft diffuse with a wrapped terminator, and the rim.
vec3 shade(vec3 albedo, vec3 n, vec3 to_light, vec3 to_eye, float gloss) {
    float diffuse = clamp((dot(n, to_light) + 0.25) / 1.25, 0.0, 1.0);
    float edge = 1.0 - clamp(dot(n, to_eye), 0.0, 1.0);
    return albedo * (kSky * (1.0 - 0.55 * diffuse) + kSun * diffuse) + kRim * (0.35 * edge * edge * edge);
}

// A point through the bones: each row of the palette is dotted with (p, 1).
vec3 skin(vec4 p, vec4 weights, vec4 ids) {
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int k = 0; k < 4; ++k) {
        float w = weights[k];
        if (w <= 0.0) continue;
        int b = clamp(int(ids[k] + 0.5), 0, 39) * 3;
        sum += w * vec3(dot(Bones[b], p), dot(Bones[b + 1], p), dot(Bones[b + 2], p));
        total += w;
    }
    return total > 1e-4 ? sum : p.xyz;
}

// The texture's normal in the frame of (tangent, cross(normal, tangent),
// normal): green points along cross(normal, tangent).
vec3 bump(vec3 n, vec3 t, vec3 sampled) {
    vec3 tangent = safe_normalize(t - n * dot(n, t), vec3(1.0, 0.0, 0.0));
    vec3 bitangent = cross(n, tangent);
    vec3 local = sampled * 2.0 - 1.0;
    return safe_normalize(tangent * local.x + bitangent * local.y + n * local.z, n);
}
}}

// Lit meshes from mesh files: position, normal, tangent (TEXCOORD1), uv.
vertex_shader lit_vs {{
out vec3 world_pos;
out vec3 world_normal;
out vec3 world_tangent;
out vec2 uv;
void main() {
    vec4 p = vec4(POSITION.xyz, 1.0);
    gl_Position = mul(p, world_view_proj);
    world_pos = mul(p, world).xyz;
    world_normal = mul(vec4(NORMAL.xyz, 0.0), world).xyz;
    world_tangent = mul(vec4(TEXCOORD1.xyz, 0.0), world).xyz;
    uv = TEXCOORD0.xy;
}
}}

// Cal3D meshes: tangent TEXCOORD3, weights TEXCOORD1, bone ids TEXCOORD2.
vertex_shader skinned_vs {{
out vec3 world_pos;
out vec3 world_normal;
out vec3 world_tangent;
out vec2 uv;
void main() {
    vec4 p = vec4(skin(vec4(POSITION.xyz, 1.0), TEXCOORD1, TEXCOORD2), 1.0);
    vec3 n = skin(vec4(NORMAL.xyz, 0.0), TEXCOORD1, TEXCOORD2);
    vec3 t = skin(vec4(TEXCOORD3.xyz, 0.0), TEXCOORD1, TEXCOORD2);
    gl_Position = mul(p, world_view_proj);
    world_pos = mul(p, world).xyz;
    world_normal = mul(vec4(n, 0.0), world).xyz;
    world_tangent = mul(vec4(t, 0.0), world).xyz;
    uv = TEXCOORD0.xy;
}
}}

vertex_shader textured_vs {{
out vec2 uv;
void main() {
    gl_Position = mul(vec4(POSITION.xyz, 1.0), world_view_proj);
    uv = TEXCOORD0.xy;
}
}}

// Textured, with the clip position for screen-space lookups.
vertex_shader screen_vs {{
out vec2 uv;
out vec4 clip;
void main() {
    clip = mul(vec4(POSITION.xyz, 1.0), world_view_proj);
    gl_Position = clip;
    uv = TEXCOORD0.xy;
}
}}

// Quad batch: z is the particle's index; the quad faces the camera.
vertex_shader particle_vs {{
out vec2 uv;
out vec4 tint;
void main() {
    int i = clamp(int(POSITION.z + 0.5), 0, 49);
    vec4 centre = particle_data[2 * i];
    vec3 corner = centre.xyz + (POSITION.x * camera_left.xyz + POSITION.y * camera_up.xyz) * centre.w;
    gl_Position = mul(vec4(corner, 1.0), world_view_proj);
    uv = TEXCOORD0.xy;
    tint = particle_data[2 * i + 1];
}
}}

// Quad batch: one blob per quad, on the ground under the character. Up is
// front x right (objects' rows are right, up, front, right-handed).
vertex_shader shadow_vs {{
out vec2 uv;
void main() {
    int i = clamp(int(POSITION.z + 0.5), 0, 49);
    vec4 a = particle_data[2 * i];
    vec4 b = particle_data[2 * i + 1];
    vec3 front = a.xyz;
    vec3 right = b.xyz;
    vec3 up = safe_normalize(cross(front, right), vec3(0.0, 1.0, 0.0));
    vec3 ground = planet_center.xyz + up * (a.w + 0.02);
    vec3 corner = ground + (POSITION.x * right + POSITION.y * front) * b.w;
    gl_Position = mul(vec4(corner, 1.0), world_view_proj);
    uv = TEXCOORD0.xy;
}
}}

pixel_shader basic_ps {{
in vec3 world_pos;
in vec3 world_normal;
in vec3 world_tangent;
in vec2 uv;
void main() {
    vec4 albedo = texture(diffuse_texture, uv);
    vec3 n = safe_normalize(world_normal, vec3(0.0, 0.0, 1.0));
    vec3 to_light = safe_normalize(light_pos.xyz - world_pos, n);
    vec3 to_eye = safe_normalize(camera_pos.xyz - world_pos, n);
    out_color = vec4(shade(albedo.rgb, n, to_light, to_eye, 0.25), albedo.a);
}
}}

pixel_shader normal_ps {{
in vec3 world_pos;
in vec3 world_normal;
in vec3 world_tangent;
in vec2 uv;
void main() {
    vec4 albedo = texture(diffuse_texture, uv);
    vec3 n0 = safe_normalize(world_normal, vec3(0.0, 0.0, 1.0));
    vec3 n = bump(n0, world_tangent, texture(normal_texture, uv).xyz);
    vec3 to_light = safe_normalize(light_pos.xyz - world_pos, n0);
    vec3 to_eye = safe_normalize(camera_pos.xyz - world_pos, n0);
    out_color = vec4(shade(albedo.rgb, n, to_light, to_eye, 0.35), albedo.a);
}
}}

// Lava: the surface flows and its cracks glow, brighter in the dark.
pixel_shader lava_ps {{
in vec3 world_pos;
in vec3 world_normal;
in vec3 world_tangent;
in vec2 uv;
void main() {
    vec2 flow = uv + vec2(time * 0.015, time * 0.006);
    vec4 albedo = texture(diffuse_texture, flow);
    vec3 n0 = safe_normalize(world_normal, vec3(0.0, 0.0, 1.0));
    vec3 n = bump(n0, world_tangent, texture(normal_texture, flow).xyz);
    vec3 to_light = safe_normalize(light_pos.xyz - world_pos, n0);
    vec3 to_eye = safe_normalize(camera_pos.xyz - world_pos, n0);
    vec3 lit = shade(albedo.rgb, n, to_light, to_eye, 0.15);
    float heat = smoothstep(0.45, 0.95, max(albedo.r - albedo.b, 0.0) + 0.35 * albedo.g);
    float pulse = 0.75 + 0.25 * sin(time * 2.2 + world_pos.x * 0.3 + world_pos.z * 0.2);
    out_color = vec4(lit + vec3(1.0, 0.45, 0.08) * heat * pulse, albedo.a);
}
}}

// Shafts of light: strongest seen edge-on, breathing with time.
pixel_shader godray_ps {{
in vec3 world_pos;
in vec3 world_normal;
in vec3 world_tangent;
in vec2 uv;
void main() {
    vec4 albedo = texture(diffuse_texture, uv);
    vec3 n = safe_normalize(world_normal, vec3(0.0, 0.0, 1.0));
    vec3 to_eye = safe_normalize(camera_pos.xyz - world_pos, n);
    vec3 to_light = safe_normalize(light_pos.xyz - world_pos, n);
    float edge = 1.0 - abs(dot(n, to_eye));
    float breathe = 0.7 + 0.3 * sin(time * 1.7 + uv.y * 6.0);
    float towards_sun = 0.6 + 0.4 * max(dot(to_eye, -to_light), 0.0);
    out_color = vec4(albedo.rgb * kSun * towards_sun, albedo.a * breathe * (0.35 + 0.65 * edge));
}
}}

// The menu title: a highlight sweeps across it every few seconds.
pixel_shader title_ps {{
in vec2 uv;
void main() {
    vec4 albedo = texture(diffuse_texture, uv);
    float sweep = fract(time * 0.2) * 3.0 - 1.0;
    float band = exp(-pow((uv.x + uv.y * 0.35 - sweep) * 7.0, 2.0));
    out_color = vec4(albedo.rgb + vec3(0.6, 0.55, 0.4) * band * albedo.a, albedo.a);
}
}}

// The trail of the flight between the planets: flowing along v, fading at
// the ends.
pixel_shader quad_ps {{
in vec2 uv;
void main() {
    vec4 albedo = texture(diffuse_texture, vec2(uv.x, uv.y - time * 0.8));
    float ends = smoothstep(0.0, 0.2, uv.y) * smoothstep(1.0, 0.8, uv.y);
    out_color = vec4(albedo.rgb, albedo.a * ends);
}
}}

// The picture drawn so far, looked up where this pixel lies on the screen
// and wobbling with time (heat haze over lava).
pixel_shader render_texture_ps {{
in vec2 uv;
in vec4 clip;
void main() {
    vec2 ndc = clip.xy / max(abs(clip.w), 1e-5);
    vec2 screen = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
    vec2 wobble = 0.006 * vec2(sin(screen.y * 45.0 + time * 3.1), cos(screen.x * 38.0 + time * 2.3));
    float edge = smoothstep(0.0, 0.15, uv.x) * smoothstep(1.0, 0.85, uv.x) *
                 smoothstep(0.0, 0.15, uv.y) * smoothstep(1.0, 0.85, uv.y);
    vec4 behind = texture(diffuse_texture, clamp(screen + wobble * edge, 0.0, 1.0));
    out_color = vec4(behind.rgb, edge);
}
}}

pixel_shader particle_ps {{
in vec2 uv;
in vec4 tint;
void main() {
    out_color = texture(diffuse_texture, uv) * tint;
}
}}

pixel_shader shadow_ps {{
in vec2 uv;
void main() {
    vec4 blob = texture(diffuse_texture, uv);
    out_color = vec4(blob.rgb * 0.15, blob.a * 0.7);
}
}}

pixel_shader textured_ps {{
in vec2 uv;
void main() {
    out_color = texture(diffuse_texture, uv);
}
}}

technique basic_tech
pass
    vertex_shader lit_vs
    pixel_shader basic_ps
end
end

technique normal_tech
pass
    vertex_shader lit_vs
    pixel_shader normal_ps
end
end

technique skinning_tech
pass
    vertex_shader skinned_vs
    pixel_shader basic_ps
end
end

technique skinning_normal_tech
pass
    vertex_shader skinned_vs
    pixel_shader normal_ps
end
end

technique lava_normal_tech
pass
    vertex_shader lit_vs
    pixel_shader lava_ps
end
end

technique godray_tech
pass
    vertex_shader lit_vs
    pixel_shader godray_ps
    CULLMODE = NONE
end
end

technique title_tech
pass
    vertex_shader textured_vs
    pixel_shader title_ps
    CULLMODE = NONE
end
end

technique quad_tech
pass
    vertex_shader textured_vs
    pixel_shader quad_ps
    CULLMODE = NONE
end
end

technique render_texture_tech
pass
    vertex_shader screen_vs
    pixel_shader render_texture_ps
end
end

technique particle_tech
pass
    vertex_shader particle_vs
    pixel_shader particle_ps
    CULLMODE = NONE
end
end

technique shadow_tech
pass
    vertex_shader shadow_vs
    pixel_shader shadow_ps
    CULLMODE = NONE
end
end

// Plain textured quads: the loading splash, icons.
technique dummy_tech
pass
    vertex_shader textured_vs
    pixel_shader textured_ps
    ZENABLE = FALSE
    ZWRITEENABLE = FALSE
    CULLMODE = NONE
    ALPHABLENDENABLE = TRUE
    SRCBLEND = SRCALPHA
    DESTBLEND = INVSRCALPHA
end
end

// The screen quad that shows the render target on the back buffer.
technique dummy2_tech
pass
    vertex_shader textured_vs
    pixel_shader textured_ps
    ZENABLE = FALSE
    ZWRITEENABLE = FALSE
    CULLMODE = NONE
    ALPHABLENDENABLE = FALSE
end
end
