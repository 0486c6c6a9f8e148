// Bitmap-font text: one unit quad per character, scaled to the letter size
// and textured with its cell of the glyph texture. Format: README.md.
// string_render_low.fx and string_render_minimum.fx hold the same
// techniques and parameters.

parameter float4x4 world_view_proj
parameter float letter_screen_width
parameter float letter_screen_height
// The cell's size and the glyph's cell origin, texture units (v down).
parameter float2 letter_texture
parameter float2 texture_coords
parameter float time
parameter texture diffuse_texture
// Cells of some glyph textures run past the texture's edge.
sampler diffuse_texture filter=linear address=clamp

vertex_shader glyph_vs {{
out vec2 uv;
void main() {
    vec4 p = vec4(POSITION.x * letter_screen_width, POSITION.y * letter_screen_height, 0.0, 1.0);
    gl_Position = mul(p, world_view_proj);
    uv = texture_coords + TEXCOORD0.xy * letter_texture;
}
}}

pixel_shader glyph_ps {{
in vec2 uv;
void main() {
    out_color = texture(diffuse_texture, uv);
}
}}

// The countdown glows warmer and cooler with time.
pixel_shader timeout_ps {{
in vec2 uv;
void main() {
    vec4 glyph = texture(diffuse_texture, uv);
    float pulse = 0.5 + 0.5 * sin(time * 6.0);
    vec3 warm = mix(glyph.rgb, glyph.rgb * vec3(1.0, 0.75, 0.45), 0.35 * pulse);
    out_color = vec4(warm, glyph.a);
}
}}

technique basic_tech
pass
    vertex_shader glyph_vs
    pixel_shader glyph_ps
    ZENABLE = FALSE
    ZWRITEENABLE = FALSE
    CULLMODE = NONE
    ALPHABLENDENABLE = TRUE
    SRCBLEND = SRCALPHA
    DESTBLEND = INVSRCALPHA
end
end

technique timeout_tech
pass
    vertex_shader glyph_vs
    pixel_shader timeout_ps
    ZENABLE = FALSE
    ZWRITEENABLE = FALSE
    CULLMODE = NONE
    ALPHABLENDENABLE = TRUE
    SRCBLEND = SRCALPHA
    DESTBLEND = INVSRCALPHA
end
end
