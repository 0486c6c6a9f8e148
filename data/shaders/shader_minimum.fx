// shader.fx at the "minimum" quality: the same techniques and parameters,
// lit per vertex, with no normal mapping and no screen-space wobble.
// Format: README.md here.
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
parameter float4 Bones[120]
parameter float4 particle_data[100]
parameter float4 camera_up
parameter float4 camera_left
parameter float4 planet_center

sampler diffuse_texture filter=linear address=wrap
sampler normal_texture filter=linear address=wrap

code {{
vec3 safe_normalize(vec3 v, vec3 fallback) {
    float len = length(v);
    return len > 1e-5 ? v / len : fallback;
}

// Light reaching a point with normal n, from the sun and the sky (as in
// shader.fx), and the rim added on where the surface is seen edge-on.
vec3 light_at(vec3 world_pos, vec3 n) {
    vec3 to_light = safe_normalize(light_pos.xyz - world_pos, n);
    float diffuse = clamp((dot(n, to_light) + 0.25) / 1.25, 0.0, 1.0);
    return vec3(0.45, 0.46, 0.54) * (1.0 - 0.55 * diffuse) + vec3(0.82, 0.78, 0.70) * diffuse;
}
vec3 rim_at(vec3 world_pos, vec3 n) {
    float edge = 1.0 - clamp(dot(n, safe_normalize(camera_pos.xyz - world_pos, n)), 0.0, 1.0);
    return vec3(0.55, 0.65, 0.90) * (0.35 * edge * edge * edge);
}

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
}}

vertex_shader lit_vs {{
out vec3 light;
out vec3 rim;
out vec2 uv;
void main() {
    vec4 p = vec4(POSITION.xyz, 1.0);
    gl_Position = mul(p, world_view_proj);
    vec3 n = safe_normalize(mul(vec4(NORMAL.xyz, 0.0), world).xyz, vec3(0.0, 0.0, 1.0));
    light = light_at(mul(p, world).xyz, n);
    rim = rim_at(mul(p, world).xyz, n);
    uv = TEXCOORD0.xy;
}
}}

vertex_shader skinned_vs {{
out vec3 light;
out vec3 rim;
out vec2 uv;
void main() {
    vec4 p = vec4(skin(vec4(POSITION.xyz, 1.0), TEXCOORD1, TEXCOORD2), 1.0);
    vec3 n = skin(vec4(NORMAL.xyz, 0.0), TEXCOORD1, TEXCOORD2);
    gl_Position = mul(p, world_view_proj);
    vec3 world_n = safe_normalize(mul(vec4(n, 0.0), world).xyz, vec3(0.0, 0.0, 1.0));
    light = light_at(mul(p, world).xyz, world_n);
    rim = rim_at(mul(p, world).xyz, world_n);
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

vertex_shader screen_vs {{
out vec2 uv;
out vec4 clip;
void main() {
    clip = mul(vec4(POSITION.xyz, 1.0), world_view_proj);
    gl_Position = clip;
    uv = TEXCOORD0.xy;
}
}}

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

vertex_shader shadow_vs {{
out vec2 uv;
void main() {
    int i = clamp(int(POSITION.z + 0.5), 0, 49);
    vec4 a = particle_data[2 * i];
    vec4 b = particle_data[2 * i + 1];
    vec3 up = safe_normalize(cross(a.xyz, b.xyz), vec3(0.0, 1.0, 0.0));
    vec3 ground = planet_center.xyz + up * (a.w + 0.02);
    vec3 corner = ground + (POSITION.x * b.xyz + POSITION.y * a.xyz) * b.w;
    gl_Position = mul(vec4(corner, 1.0), world_view_proj);
    uv = TEXCOORD0.xy;
}
}}

pixel_shader lit_ps {{
in vec3 light;
in vec3 rim;
in vec2 uv;
void main() {
    vec4 albedo = texture(diffuse_texture, uv);
    out_color = vec4(albedo.rgb * light + rim, albedo.a);
}
}}

pixel_shader lava_ps {{
in vec3 light;
in vec3 rim;
in vec2 uv;
void main() {
    vec4 albedo = texture(diffuse_texture, uv + vec2(time * 0.015, time * 0.006));
    float heat = smoothstep(0.45, 0.95, max(albedo.r - albedo.b, 0.0) + 0.35 * albedo.g);
    out_color = vec4(albedo.rgb * light + rim + vec3(1.0, 0.45, 0.08) * heat * 0.8, albedo.a);
}
}}

pixel_shader godray_ps {{
in vec3 light;
in vec2 uv;
void main() {
    vec4 albedo = texture(diffuse_texture, uv);
    out_color = vec4(albedo.rgb, albedo.a * (0.7 + 0.3 * sin(time * 1.7)));
}
}}

pixel_shader quad_ps {{
in vec2 uv;
void main() {
    vec4 albedo = texture(diffuse_texture, vec2(uv.x, uv.y - time * 0.8));
    out_color = vec4(albedo.rgb, albedo.a * smoothstep(0.0, 0.2, uv.y) * smoothstep(1.0, 0.8, uv.y));
}
}}

pixel_shader render_texture_ps {{
in vec2 uv;
in vec4 clip;
void main() {
    vec2 ndc = clip.xy / max(abs(clip.w), 1e-5);
    vec2 screen = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
    float edge = smoothstep(0.0, 0.15, uv.x) * smoothstep(1.0, 0.85, uv.x) *
                 smoothstep(0.0, 0.15, uv.y) * smoothstep(1.0, 0.85, uv.y);
    out_color = vec4(texture(diffuse_texture, clamp(screen, 0.0, 1.0)).rgb, edge);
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
    pixel_shader lit_ps
end
end

technique normal_tech
pass
    vertex_shader lit_vs
    pixel_shader lit_ps
end
end

technique skinning_tech
pass
    vertex_shader skinned_vs
    pixel_shader lit_ps
end
end

technique skinning_normal_tech
pass
    vertex_shader skinned_vs
    pixel_shader lit_ps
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
    pixel_shader textured_ps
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
