// Screen fades: a flat veil of one colour, and a picture at an opacity.
// Format: README.md. The caller switches alpha blending on around them.

parameter float4x4 world_view_proj
parameter float4 color_alpha
parameter texture diffuse_texture
sampler diffuse_texture filter=linear address=clamp

vertex_shader fade_vs {{
out vec2 uv;
void main() {
    gl_Position = mul(vec4(POSITION.xyz, 1.0), world_view_proj);
    uv = TEXCOORD0.xy;
}
}}

// The veil: colour and opacity straight from color_alpha.
pixel_shader fade_ps {{
void main() {
    out_color = color_alpha;
}
}}

// The picture, its own alpha scaled by the opacity in color_alpha.a.
pixel_shader texture_fade_ps {{
in vec2 uv;
void main() {
    vec4 picture = texture(diffuse_texture, uv);
    out_color = vec4(picture.rgb, picture.a * color_alpha.a);
}
}}

technique fade_tech
pass
    vertex_shader fade_vs
    pixel_shader fade_ps
    ZENABLE = FALSE
    ZWRITEENABLE = FALSE
    CULLMODE = NONE
end
end

technique texture_fade_tech
pass
    vertex_shader fade_vs
    pixel_shader texture_fade_ps
    ZENABLE = FALSE
    ZWRITEENABLE = FALSE
    CULLMODE = NONE
end
end
