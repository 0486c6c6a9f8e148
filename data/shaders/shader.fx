// The game's main effect file. Format: data/shaders/README.md.

parameter float4x4 world_view_proj
parameter float4x4 world
parameter texture diffuse_texture
sampler diffuse_texture filter=linear address=clamp

vertex_shader textured_vs {{
out vec2 uv;
void main() {
    gl_Position = mul(vec4(POSITION.xyz, 1.0), world_view_proj);
    uv = TEXCOORD0.xy;
}
}}

pixel_shader textured_ps {{
in vec2 uv;
void main() {
    out_color = texture(diffuse_texture, uv);
}
}}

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
