/*
 * Draws a DrawList with OpenGL 3.3 core through SDL and shows the picture or reads it back.
 * create() and create_hidden() hand out a device only after Impl::init() has succeeded. draw()
 * uploads the list's vertices and indices once, then runs either one pass over the whole output or
 * a world pass into a small target, which upscale_world() enlarges, followed by a second pass on
 * top. run_pass() walks the commands and compares each with the state already set, to avoid
 * repeated GL calls. present() and read_pixels() depend on the output that the last draw() chose,
 * the window or the frame target.
 */
#include "engine/render/render_device.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_release.hpp"

namespace engine {

namespace {

// The few GL names and entry points the device uses, loaded through SDL_GL_GetProcAddress:
// no GL header or loader library is needed to build the game.
using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;
using GLchar = char;

constexpr GLenum GL_ZERO = 0, GL_ONE = 1;
constexpr GLenum GL_TRIANGLES = 0x0004, GL_TRIANGLE_FAN = 0x0006;
constexpr GLenum GL_SRC_ALPHA = 0x0302, GL_ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr GLenum GL_CULL_FACE = 0x0B44, GL_DEPTH_TEST = 0x0B71, GL_BLEND = 0x0BE2, GL_SCISSOR_TEST = 0x0C11;
constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5, GL_PACK_ALIGNMENT = 0x0D05;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401, GL_UNSIGNED_INT = 0x1405, GL_FLOAT = 0x1406;
constexpr GLenum GL_RGBA = 0x1908, GL_RGBA8 = 0x8058, GL_BGRA = 0x80E1;
constexpr GLenum GL_RENDERER = 0x1F01, GL_VERSION = 0x1F02;
constexpr GLenum GL_NEAREST = 0x2600, GL_LINEAR = 0x2601;
constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800, GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802, GL_TEXTURE_WRAP_T = 0x2803;
constexpr GLenum GL_REPEAT = 0x2901, GL_CLAMP_TO_EDGE = 0x812F;
constexpr GLenum GL_COLOR_BUFFER_BIT = 0x4000;
constexpr GLenum GL_FUNC_ADD = 0x8006;
constexpr GLenum GL_MAJOR_VERSION = 0x821B, GL_MINOR_VERSION = 0x821C;
constexpr GLenum GL_TEXTURE0 = 0x84C0;
constexpr GLenum GL_ARRAY_BUFFER = 0x8892, GL_ELEMENT_ARRAY_BUFFER = 0x8893, GL_STREAM_DRAW = 0x88E0;
constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30, GL_VERTEX_SHADER = 0x8B31;
constexpr GLenum GL_COMPILE_STATUS = 0x8B81, GL_LINK_STATUS = 0x8B82, GL_INFO_LOG_LENGTH = 0x8B84;
constexpr GLenum GL_READ_FRAMEBUFFER = 0x8CA8, GL_DRAW_FRAMEBUFFER = 0x8CA9, GL_FRAMEBUFFER = 0x8D40;
constexpr GLenum GL_FRAMEBUFFER_COMPLETE = 0x8CD5, GL_COLOR_ATTACHMENT0 = 0x8CE0;

// One row per entry point: return type, name without the gl prefix, parameter types. Gl expands
// the list twice, into its members and into its loader, so a new GL function needs just a new row
// here.
#define IMMORTALS_GL_FUNCTIONS(X)                                                                        \
    X(const unsigned char*, GetString, GLenum)                                                           \
    X(void, GetIntegerv, GLenum, GLint*)                                                                 \
    X(GLenum, GetError, void)                                                                            \
    X(void, Viewport, GLint, GLint, GLsizei, GLsizei)                                                    \
    X(void, ClearColor, GLfloat, GLfloat, GLfloat, GLfloat)                                              \
    X(void, Clear, GLbitfield)                                                                           \
    X(void, Enable, GLenum)                                                                              \
    X(void, Disable, GLenum)                                                                             \
    X(void, BlendFuncSeparate, GLenum, GLenum, GLenum, GLenum)                                           \
    X(void, BlendEquation, GLenum)                                                                       \
    X(void, GenTextures, GLsizei, GLuint*)                                                               \
    X(void, DeleteTextures, GLsizei, const GLuint*)                                                      \
    X(void, BindTexture, GLenum, GLuint)                                                                 \
    X(void, TexImage2D, GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)      \
    X(void, TexSubImage2D, GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)   \
    X(void, TexParameteri, GLenum, GLenum, GLint)                                                        \
    X(void, ActiveTexture, GLenum)                                                                       \
    X(void, PixelStorei, GLenum, GLint)                                                                  \
    X(void, ReadPixels, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)                           \
    X(void, GenBuffers, GLsizei, GLuint*)                                                                \
    X(void, DeleteBuffers, GLsizei, const GLuint*)                                                       \
    X(void, BindBuffer, GLenum, GLuint)                                                                  \
    X(void, BufferData, GLenum, GLsizeiptr, const void*, GLenum)                                         \
    X(void, GenVertexArrays, GLsizei, GLuint*)                                                           \
    X(void, DeleteVertexArrays, GLsizei, const GLuint*)                                                  \
    X(void, BindVertexArray, GLuint)                                                                     \
    X(void, EnableVertexAttribArray, GLuint)                                                             \
    X(void, VertexAttribPointer, GLuint, GLint, GLenum, GLboolean, GLsizei, const void*)                 \
    X(GLuint, CreateShader, GLenum)                                                                      \
    X(void, ShaderSource, GLuint, GLsizei, const GLchar* const*, const GLint*)                           \
    X(void, CompileShader, GLuint)                                                                       \
    X(void, GetShaderiv, GLuint, GLenum, GLint*)                                                         \
    X(void, GetShaderInfoLog, GLuint, GLsizei, GLsizei*, GLchar*)                                        \
    X(void, DeleteShader, GLuint)                                                                        \
    X(GLuint, CreateProgram, void)                                                                       \
    X(void, AttachShader, GLuint, GLuint)                                                                \
    X(void, LinkProgram, GLuint)                                                                         \
    X(void, GetProgramiv, GLuint, GLenum, GLint*)                                                        \
    X(void, GetProgramInfoLog, GLuint, GLsizei, GLsizei*, GLchar*)                                       \
    X(void, DeleteProgram, GLuint)                                                                       \
    X(void, UseProgram, GLuint)                                                                          \
    X(GLint, GetUniformLocation, GLuint, const GLchar*)                                                  \
    X(void, Uniform1i, GLint, GLint)                                                                     \
    X(void, Uniform1f, GLint, GLfloat)                                                                   \
    X(void, Uniform2f, GLint, GLfloat, GLfloat)                                                          \
    X(void, Uniform4f, GLint, GLfloat, GLfloat, GLfloat, GLfloat)                                        \
    X(void, UniformMatrix3fv, GLint, GLsizei, GLboolean, const GLfloat*)                                 \
    X(void, DrawElements, GLenum, GLsizei, GLenum, const void*)                                          \
    X(void, DrawArrays, GLenum, GLint, GLsizei)                                                          \
    X(void, GenFramebuffers, GLsizei, GLuint*)                                                           \
    X(void, DeleteFramebuffers, GLsizei, const GLuint*)                                                  \
    X(void, BindFramebuffer, GLenum, GLuint)                                                             \
    X(void, FramebufferTexture2D, GLenum, GLenum, GLenum, GLuint, GLint)                                 \
    X(GLenum, CheckFramebufferStatus, GLenum)                                                            \
    X(void, BlitFramebuffer, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) \
    X(void, GenSamplers, GLsizei, GLuint*)                                                               \
    X(void, DeleteSamplers, GLsizei, const GLuint*)                                                      \
    X(void, BindSampler, GLuint, GLuint)                                                                 \
    X(void, SamplerParameteri, GLuint, GLenum, GLint)                                                    \
    X(void, Finish, void)

// A table of GL function pointers, null until load() fills them. init() calls load() once the
// context is current, and the rest of the device makes its GL calls through this table.
struct Gl {
#define IMMORTALS_GL_MEMBER(ret, name, ...) ret (*name)(__VA_ARGS__) = nullptr;
    IMMORTALS_GL_FUNCTIONS(IMMORTALS_GL_MEMBER)
#undef IMMORTALS_GL_MEMBER

    // Returns the first entry point that is missing, or null when all loaded.
    const char* load() {
// The row's name becomes both the member and the looked-up string: GetString is loaded from
// "glGetString" and cast to that member's own type. The return inside the macro stops at the first
// failure, leaving the later members null.
#define IMMORTALS_GL_LOAD(ret, name, ...)                                       \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) return "gl" #name;
        IMMORTALS_GL_FUNCTIONS(IMMORTALS_GL_LOAD)
#undef IMMORTALS_GL_LOAD
        return nullptr;
    }
};

// The dialect header: the one line a GLES 3.0 port changes ("#version 300 es" plus a
// default float precision).
constexpr const char* GLSL_HEADER = "#version 330 core\n";

// The three attribute locations must match the indices in vertex_layout(). The tint is multiplied
// in per vertex, so a view's colour changes through one uniform, without touching the vertex data.
constexpr const char* VERTEX_SOURCE = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat3 u_view;   // view coordinates -> clip space
uniform vec4 u_tint;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec3 p = u_view * vec3(a_position, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color * u_tint;
}
)";

// Colours are not clamped before the target: a modulate of 2.0 doubles the texel.
constexpr const char* FRAGMENT_PRELUDE = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform sampler2D u_screen;
uniform vec2 u_screen_pixel_size;
uniform float u_time;
layout(location = 0) out vec4 o_color;
#define TEXTURE u_texture
#define SCREEN_TEXTURE u_screen
#define SCREEN_PIXEL_SIZE u_screen_pixel_size
#define TIME u_time
vec4 COLOR;
vec2 UV;
vec2 SCREEN_UV;
)";

// Placed after the material's own source, which therefore has to define fragment(). COLOR already
// holds the texel times the vertex colour when fragment() runs, so a shader may adjust it or
// replace it. gl_FragCoord is in pixels of the current pass, which is why u_screen_pixel_size is
// set from the pass's size.
constexpr const char* FRAGMENT_MAIN = R"(
void main() {
    UV = v_uv;
    SCREEN_UV = gl_FragCoord.xy * u_screen_pixel_size;
    COLOR = texture(u_texture, v_uv) * v_color;
    fragment();
    o_color = COLOR;
}
)";

// An empty body keeps the COLOR that main() has prepared, the plain textured and tinted picture.
constexpr const char* DEFAULT_FRAGMENT = "void fragment() {}\n";

// The world's target over the window: each texel a block of whole window pixels, and where
// the scale is not a whole number, the one row or column of pixels that a texel edge crosses
// mixes its two texels (linear filtering), so every texel shows equally wide.
constexpr const char* UPSCALE_FRAGMENT = R"(
uniform vec2 u_source_size;
uniform float u_scale;
void fragment() {
    vec2 texel = UV * u_source_size;
    vec2 cell = floor(texel);
    vec2 from_centre = texel - cell - 0.5;
    float inner = 0.5 - 0.5 / u_scale;
    vec2 f = (from_centre - clamp(from_centre, -inner, inner)) * u_scale + 0.5;
    COLOR = texture(TEXTURE, (cell + f) / u_source_size);
}
)";

// The world's target over the window at a whole scale: each texel a square of window pixels,
// nearest. The texel alone, without the vertex colour: Mesa's software rasteriser then fills
// the window-sized rectangle on its fast path (8 bits a channel, a row at a time), several
// times faster than a scaling blit or a shader that multiplies.
constexpr const char* COPY_FRAGMENT = "void fragment() { COLOR = texture(TEXTURE, UV); }\n";

// Counts from 1, so the 0 that an Impl holds before init() numbers it is never a device's serial.
// The serial tells which device a texture's GL name was made by.
uint64_t g_next_device_serial = 1;

// Must also differ from -1, with which run_pass() marks a blend state it has not set yet.
constexpr int NO_BLEND = -2;  // beside the BlendModes, in run_pass

// Whether every vertex of the command, under the view's tint, has an alpha of at least 1.
bool covers_fully(const DrawList& list, const DrawCommand& cmd, float tint_alpha) {
    const std::vector<uint32_t>& indices = list.indices();
    const std::vector<Vertex>& vertices = list.vertices();
    // Written as a negated >= so that a NaN alpha counts as not covering. The walk stops at the
    // first translucent vertex.
    for (uint32_t i = cmd.first_index, end = cmd.first_index + cmd.index_count; i < end; ++i)
        if (!(vertices[indices[i]].color.a * tint_alpha >= 1.0f)) return false;
    return true;
}

// Whether every pixel of the image is opaque.
bool all_opaque(const Image& image) {
    const uint8_t* p = image.data().data();
    // Starts at byte 3 and steps by 4 to read just the alpha of each RGBA pixel. An empty image
    // counts as opaque.
    for (size_t i = 3, n = image.data().size(); i < n; i += 4)
        if (p[i] != 255) return false;
    return true;
}

// Frame targets keep their pixels blue first (a GL_RGBA texture given as GL_BGRA bytes): the
// window's own order, and the only one that Mesa's software rasteriser copies on its fast path
// (COPY_FRAGMENT). Pixels still come back as RGBA; the driver swaps them on the way. The art's
// textures stay RGBA: with them that fast path would take over the sprites' and the HUD's
// rectangles too, and it mixes up a shader's inputs (the vertex colour for the texture's
// coordinates). A GL ES 3.0 port, which has no BGRA, stores RGBA.
template <typename Gl>
void allocate_target_pixels(const Gl& gl, int width, int height) {
    // Allocates for the texture bound by the caller. The null pointer means the pixels start
    // undefined, so a target has to be cleared or fully overwritten before it is read.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(GL_RGBA), width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

// Keeps the GL driver's libraries (Mesa, its LLVM, the GL dispatch) loaded until the process
// ends, even after SDL shuts video down: unloading them earlier gains nothing and leaves their
// allocations without names for the leak checker.
void keep_gl_driver_resident() {
    static bool done = false;
    if (done) return;
    done = true;
    // Visits the libraries loaded at this moment, so it has to run after the context has been
    // created and has brought the driver in. The callback returns 0 each time because any other
    // value ends the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            for (const char* part : {"mesa", "_dri", "gallium", "LLVM", "libGL", "libEGL", "glapi"})
                if (std::strstr(name, part)) {
                    // The returned handle is not kept: the pin comes from RTLD_NODELETE.
                    // RTLD_NOLOAD makes sure nothing new is loaded here.
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // already loaded: only pins it
                    break;
                }
            return 0;
        },
        nullptr);
}

}  // namespace

// The device's window, context and GL objects. A GL name of 0 means the object has not been made
// yet, which is what the lazy creation and the deletion checks test.
struct RenderDevice::Impl {
    Gl gl;
    SDL_Window* window = nullptr;
    // True for a window made by create_hidden(); the destructor then destroys it and leaves SDL's
    // video subsystem. A window passed to create() stays with its caller.
    bool owns_window = false;
    SDL_GLContext context = nullptr;
    uint64_t serial = 0;

    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint samplers[2][2] = {};  // [linear][repeat]
    // One white pixel, bound when a command has no texture. Multiplying by white leaves the vertex
    // colour as it is, so the same shader draws plain and textured shapes.
    GLuint white = 0;

    // A framebuffer with one colour texture. The size is that of the last allocation and is
    // compared by ensure_target() to decide whether the target can be reused.
    struct Target {
        GLuint fbo = 0, texture = 0;
        Vector2i size;
    };
    // `frame` holds the picture while drawing does not go straight into the window; draw() frees
    // it otherwise. `screen_copy` is what shaders read as SCREEN_TEXTURE.
    Target frame, screen_copy;
    Target world;            // the world at design size, before it is scaled up
    bool to_window = false;  // the last frame went straight into the window
    // The offscreen driver's surface keeps the size the window was made with, whatever size
    // the window is given later: its frames are always drawn into a frame target of their own.
    bool offscreen = false;
    Vector2i out_size;  // and was this big
    // A vertex array and buffer of their own, so that drawing the enlarging quad leaves the
    // uploaded draw list untouched for the second pass.
    GLuint upscale_vao = 0, upscale_vbo = 0;
    GLint upscale_source_size = -1, upscale_scale = -1;

    // Framebuffer 0 is the window itself.
    GLuint out_fbo() const { return to_window ? 0 : frame.fbo; }
    // The texture's pixels (the white one's without a texture) have no transparency.
    static bool texture_opaque(const Texture* texture) {
        // gpu().opaque is worked out by bind_texture() when it uploads the pixels, so a texture
        // must have been bound in its current version before this is asked.
        return !texture || texture->width() <= 0 || texture->gpu().opaque;
    }
    void bind_out() { gl.BindFramebuffer(GL_FRAMEBUFFER, out_fbo()); }
    void upscale_world(Vector2i window, float scale);

    // A linked program with its uniform locations. A location of -1 means the shader does not use
    // that uniform, and GL ignores values sent to it. Units 0 and 1 belong to the sprite's texture
    // and the screen copy, so a material's own textures start at unit 2.
    struct Program {
        GLuint id = 0;
        GLint view = -1, tint = -1, texture = -1, screen = -1, screen_pixel_size = -1, time = -1;
        std::unordered_map<std::string, GLint> locations;
        int next_unit = 2;
    };
    Program base;
    Program upscale;                                 // the world's target over the window, sharp at any scale
    Program copy;                                    // the same at a whole scale
    // run_pass() keeps a pointer to an entry while later commands may add more. That works because
    // inserting into an unordered_map does not move its existing elements.
    std::unordered_map<uint64_t, Program> programs;  // by shader id; id 0 = failed, use base

    ~Impl() {
        if (context) {
            // GL deletes names in the context that is current, and another device may have made
            // its own current since the last draw.
            SDL_GL_MakeCurrent(window, context);
            // Failed shaders are stored with id 0 and have nothing to delete.
            for (auto& [id, p] : programs)
                if (p.id && p.id != base.id) gl.DeleteProgram(p.id);
            if (base.id) gl.DeleteProgram(base.id);
            destroy_target(frame);
            destroy_target(screen_copy);
            destroy_target(world);
            if (upscale.id) gl.DeleteProgram(upscale.id);
            if (copy.id) gl.DeleteProgram(copy.id);
            if (upscale_vbo) gl.DeleteBuffers(1, &upscale_vbo);
            if (upscale_vao) gl.DeleteVertexArrays(1, &upscale_vao);
            if (white) gl.DeleteTextures(1, &white);
            gl.DeleteSamplers(4, &samplers[0][0]);
            gl.DeleteBuffers(1, &vbo);
            gl.DeleteBuffers(1, &ibo);
            gl.DeleteVertexArrays(1, &vao);
            // Texture names waiting for this device have to be deleted now, while its context
            // still exists.
            std::vector<GLuint> names = texture_release::take(serial);
            if (!names.empty()) gl.DeleteTextures(GLsizei(names.size()), names.data());
            SDL_GL_DeleteContext(context);
        }
        texture_release::forget(serial);
        if (owns_window && window) {
            SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool init(std::string* error);
    // The Vertex's attributes on the bound vertex array and buffer.
    void vertex_layout();
    // Returns 0 on failure, with the driver's message in *error when the caller passed one.
    GLuint compile(GLenum kind, const std::string& body, const std::string& name, std::string* error);
    bool link(Program& program, const std::string& fragment_body, const std::string& name, std::string* error);
    Program& program_for(const Material* material);
    GLint location(Program& p, const std::string& name);
    void ensure_target(Target& t, Vector2i size);
    void destroy_target(Target& t);
    void bind_texture(const Texture* texture, int unit);
};

RenderDevice::RenderDevice(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined where Impl is a complete type, which unique_ptr needs in order to delete it.
RenderDevice::~RenderDevice() = default;

// Returns null on failure and says why in *error, which may itself be null. The window has to
// outlive the device, which keeps the bare pointer and uses it again when destroyed.
std::unique_ptr<RenderDevice> RenderDevice::create(void* sdl_window, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->window = static_cast<SDL_Window*>(sdl_window);
    if (!impl->window) {
        if (error) *error = "no window";
        return nullptr;
    }
    if (!impl->init(error)) return nullptr;
    return std::unique_ptr<RenderDevice>(new RenderDevice(std::move(impl)));
}

std::unique_ptr<RenderDevice> RenderDevice::create_hidden(Vector2i size, std::string* error) {
    // No display at all (CI, a terminal over ssh): draw with the offscreen driver.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL counts the starts of a subsystem, so this also works when video is already running. Each
    // success needs one SDL_QuitSubSystem: below if the window cannot be made, otherwise in ~Impl.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = strfmt("SDL video: %s", SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->owns_window = true;
    // As the game's window: no depth or stencil buffer (see App::init).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // The context's version is asked for after the window exists, as with the app's window.
    impl->window = SDL_CreateWindow("immortals", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, std::max(size.x, 1),
                                    std::max(size.y, 1), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!impl->window) {
        if (error) *error = strfmt("SDL window: %s", SDL_GetError());
        // ~Impl leaves the video subsystem only together with a window, and there is none here, so
        // it is done by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        impl->owns_window = false;
        return nullptr;
    }
    if (!impl->init(error)) return nullptr;
    return std::unique_ptr<RenderDevice>(new RenderDevice(std::move(impl)));
}

void RenderDevice::Impl::vertex_layout() {
    gl.EnableVertexAttribArray(0);
    gl.EnableVertexAttribArray(1);
    gl.EnableVertexAttribArray(2);
    // GL records the buffer bound to GL_ARRAY_BUFFER at the moment of this call, so the buffer
    // must be bound beforehand. With a buffer bound, the pointer argument is a byte offset into
    // the Vertex.
    gl.VertexAttribPointer(0, 2, GL_FLOAT, 0, sizeof(Vertex),
                           reinterpret_cast<const void*>(offsetof(Vertex, position)));
    gl.VertexAttribPointer(1, 2, GL_FLOAT, 0, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    gl.VertexAttribPointer(2, 4, GL_FLOAT, 0, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
}

bool RenderDevice::Impl::init(std::string* error) {
    // SDL reads these attributes when it creates the context, so they must be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = strfmt("no OpenGL 3.3 core context (%s)", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    keep_gl_driver_resident();
    // The entry points are looked up with the context current, and no GL call may be made through
    // `gl` before this succeeds.
    if (const char* missing = gl.load()) {
        if (error) *error = strfmt("OpenGL entry point %s is missing", missing);
        return false;
    }
    GLint major = 0, minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    // Version 3.3 becomes 33 and 4.0 becomes 40, both accepted; 3.2 becomes 32 and is refused.
    if (major * 10 + minor < 33) {
        if (error) *error = strfmt("OpenGL %d.%d is too old (3.3 is needed)", major, minor);
        return false;
    }
    serial = g_next_device_serial++;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Remembered because draw() must not take the window path with this driver, even when the
    // sizes agree.
    offscreen = driver && std::strcmp(driver, "offscreen") == 0;

    gl.GenVertexArrays(1, &vao);
    // Bound before the buffers because a vertex array stores the index buffer binding and the
    // attribute layout. Binding it again later brings both back.
    gl.BindVertexArray(vao);
    gl.GenBuffers(1, &vbo);
    gl.GenBuffers(1, &ibo);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    vertex_layout();

    // The 2 x 2 array is contiguous, so one call can fill its four names.
    gl.GenSamplers(4, &samplers[0][0]);
    for (int linear = 0; linear < 2; ++linear)
        for (int repeat = 0; repeat < 2; ++repeat) {
            // A bound sampler overrides the texture's own filter and wrap settings. One texture
            // can therefore be drawn smooth in one command and sharp in the next without changing
            // the texture.
            GLuint s = samplers[linear][repeat];
            GLint filter = linear ? GLint(GL_LINEAR) : GLint(GL_NEAREST);
            GLint wrap = repeat ? GLint(GL_REPEAT) : GLint(GL_CLAMP_TO_EDGE);
            gl.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
            gl.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
            gl.SamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
            gl.SamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        }

    const uint8_t white_pixel[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &white);
    gl.BindTexture(GL_TEXTURE_2D, white);
    // GL's default minifying filter expects mipmaps, and without them the texture would be
    // incomplete whenever no sampler is bound.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white_pixel);

    // The default program is the fallback for failed material shaders, so unlike theirs its
    // failure makes the whole device fail.
    if (!link(base, DEFAULT_FRAGMENT, "default", error)) return false;
    // Rows are taken as tightly packed in both directions, which is the layout that read_pixels()
    // relies on when it computes its stride.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    return true;
}

// The compiler's or linker's message, without its trailing newlines.
template <typename GetIv, typename GetLog>
static std::string info_log(GetIv get_iv, GetLog get_log, GLuint object) {
    GLint len = 0;
    get_iv(object, GL_INFO_LOG_LENGTH, &len);
    // The reported length may be 0 when there is no message; one byte is kept so that the buffer
    // is never empty.
    std::string log(size_t(std::max(len, 1)), '\0');
    get_log(object, len, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

GLuint RenderDevice::Impl::compile(GLenum kind, const std::string& body, const std::string& name, std::string* error) {
    GLuint s = gl.CreateShader(kind);
    const char* text = body.c_str();
    // A null length array tells GL that the text ends at its null byte. GL copies the source, so
    // `body` need not outlive the call.
    gl.ShaderSource(s, 1, &text, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error)
            *error = strfmt("shader '%s' does not compile: %s", name, info_log(gl.GetShaderiv, gl.GetShaderInfoLog, s));
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from the shared vertex shader and the given fragment() source. `program` is
// changed only on success, so after a failure a new Program still has id 0, the mark its callers
// test.
bool RenderDevice::Impl::link(Program& program, const std::string& fragment_body, const std::string& name,
                              std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, std::string(GLSL_HEADER) + VERTEX_SOURCE, name, error);
    if (!vs) return false;
    // The #line directive restarts the line count after the prelude, so that compile errors point
    // into the material's own source.
    GLuint fs =
        compile(GL_FRAGMENT_SHADER,
                std::string(GLSL_HEADER) + FRAGMENT_PRELUDE + "#line 1\n" + fragment_body + FRAGMENT_MAIN, name, error);
    if (!fs) {
        gl.DeleteShader(vs);
        return false;
    }
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them when they are no longer
    // attached to a program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error)
            *error = strfmt("shader '%s' does not link: %s", name, info_log(gl.GetProgramiv, gl.GetProgramInfoLog, p));
        gl.DeleteProgram(p);
        return false;
    }
    program.id = p;
    program.view = gl.GetUniformLocation(p, "u_view");
    program.tint = gl.GetUniformLocation(p, "u_tint");
    program.texture = gl.GetUniformLocation(p, "u_texture");
    program.screen = gl.GetUniformLocation(p, "u_screen");
    program.screen_pixel_size = gl.GetUniformLocation(p, "u_screen_pixel_size");
    program.time = gl.GetUniformLocation(p, "u_time");
    // The texture units are stored in the program, so they are set once, here. This changes the
    // program in use, which run_pass() corrects by itself: a newly linked program differs from its
    // `current` and is selected again.
    gl.UseProgram(p);
    gl.Uniform1i(program.texture, 0);
    gl.Uniform1i(program.screen, 1);
    return true;
}

RenderDevice::Impl::Program& RenderDevice::Impl::program_for(const Material* material) {
    if (!material || !material->shader()) return base;
    const Shader& shader = *material->shader();
    auto it = programs.find(shader.id());
    // A shader that failed before is found with id 0 and gets the default program, without another
    // attempt to compile it.
    if (it != programs.end()) return it->second.id ? it->second : base;
    Program p;
    std::string error;
    if (!link(p, shader.source(), shader.name(), &error)) {
        // Reported once per shader: the failed entry stays and draws with the default program.
        Log::error(strfmt("RenderDevice: %s; drawn without it.", error));
        p.id = 0;
    }
    // The entry is stored even after a failure, since its presence is what prevents a second
    // attempt and a second message.
    Program& entry = programs.emplace(shader.id(), std::move(p)).first->second;
    return entry.id ? entry : base;
}

GLint RenderDevice::Impl::location(Program& p, const std::string& name) {
    auto it = p.locations.find(name);
    if (it != p.locations.end()) return it->second;
    GLint loc = gl.GetUniformLocation(p.id, name.c_str());
    // A result of -1 is stored as well, so a name that the shader lacks is looked up once and not
    // on each use.
    p.locations.emplace(name, loc);
    return loc;
}

void RenderDevice::Impl::ensure_target(Target& t, Vector2i size) {
    // A target of the right size keeps its contents; any other is destroyed and made anew, which
    // loses the old picture.
    if (t.fbo && t.size == size) return;
    destroy_target(t);
    t.size = size;
    gl.GenTextures(1, &t.texture);
    gl.BindTexture(GL_TEXTURE_2D, t.texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    allocate_target_pixels(gl, size.x, size.y);
    gl.GenFramebuffers(1, &t.fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error(
            strfmt("RenderDevice: a %dx%d frame target is incomplete; the picture may stay black.", size.x, size.y));
}

void RenderDevice::Impl::destroy_target(Target& t) {
    if (t.fbo) gl.DeleteFramebuffers(1, &t.fbo);
    if (t.texture) gl.DeleteTextures(1, &t.texture);
    // Back to zeros, so that ensure_target() sees no target and destroying it twice does nothing.
    t = {};
}

// Binds the texture to the given unit, first uploading its pixels if the GL copy is out of date.
// The unit stays active afterwards. A missing or zero-width texture is replaced by the white
// pixel.
void RenderDevice::Impl::bind_texture(const Texture* texture, int unit) {
    gl.ActiveTexture(GL_TEXTURE0 + GLenum(unit));
    if (!texture || texture->width() <= 0) {
        gl.BindTexture(GL_TEXTURE_2D, white);
        return;
    }
    Texture::GpuState& g = texture->gpu();
    // A GL name means something only to the device that made it. A state left by another serial is
    // dropped and a new name made.
    if (g.device != serial || !g.name) {
        g = {};
        g.device = serial;
        gl.GenTextures(1, &g.name);
    }
    gl.BindTexture(GL_TEXTURE_2D, g.name);
    if (g.version == texture->version()) {
        texture->release_pixels();  // read back in since it was uploaded (a level's tiles)
        return;
    }
    const Image& image = texture->image();
    // With an unchanged size the existing storage is overwritten in place; a new size needs new
    // storage.
    if (g.width == image.width() && g.height == image.height()) {
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                         image.data().data());
    } else {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      image.data().data());
        g.width = image.width();
        g.height = image.height();
    }
    g.version = texture->version();
    // Worked out before release_pixels(), since it reads the pixels. run_pass() uses the result to
    // decide whether blending can be left out.
    g.opaque = all_opaque(image);
    texture->release_pixels();
}

std::string RenderDevice::describe() const {
    auto s = [&](GLenum what) {
        const unsigned char* v = _impl->gl.GetString(what);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
    };
    return s(GL_VERSION) + ", " + s(GL_RENDERER);
}

Vector2i RenderDevice::drawable_size() const {
    int w = 0, h = 0;
    // This size is in pixels, whereas window_size_points() gives the window's logical size. On a
    // high-density display a window 800 points wide may have 1600 pixels.
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return {w, h};
}

Vector2i RenderDevice::window_size_points() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_impl->window, &w, &h);
    return {w, h};
}

// The swap interval belongs to the context that is current when this is called.
void RenderDevice::set_vsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

void RenderDevice::draw(const DrawList& list, Vector2i target_size, float canvas_scale, Color clear,
                        float time_seconds) {
    Impl& d = *_impl;
    Gl& gl = d.gl;
    // With several devices alive, another one's context may be current; the calls below must go to
    // this one.
    SDL_GL_MakeCurrent(d.window, d.context);
    _stats = {};
    // GL names can be deleted only with their context current, so released textures wait until the
    // next draw or the destructor.
    std::vector<GLuint> dead = texture_release::take(d.serial);
    if (!dead.empty()) gl.DeleteTextures(GLsizei(dead.size()), dead.data());

    // Sizes are used as divisors and as target dimensions, so neither may be 0. A scale that is
    // zero, negative or NaN becomes 1.
    target_size = {std::max(target_size.x, 1), std::max(target_size.y, 1)};
    canvas_scale = canvas_scale > 0.0f ? canvas_scale : 1.0f;
    // Straight into the window when the frame is the window's size; else (a test or tool
    // drawing at another size, or a headless run) into a frame target of its own.
    d.to_window = !d.offscreen && target_size == drawable_size();
    if (d.to_window)
        d.destroy_target(d.frame);
    else
        d.ensure_target(d.frame, target_size);
    // Kept for read_pixels(), which may be called after the window has changed its size.
    d.out_size = target_size;

    // The leading commands in views at design size: the world, drawn into its own target.
    const std::vector<DrawCommand>& commands = list.commands();
    // Only the unbroken run at the start counts. A design-size command that follows any other
    // stays in the second pass, which keeps the drawing order.
    size_t world_end = 0;
    while (world_end < commands.size() && list.views()[size_t(commands[world_end].state.view)].design_size) ++world_end;
    // Rounded up so that the world reaches the window's edge: 1000 pixels at scale 3 need 334
    // texels, not 333.33. The small subtraction keeps a rounding error from adding a texel to an
    // exact result, so 640.0001 stays 640.
    const Vector2i world_size{std::max(1, int(std::ceil(float(target_size.x) / canvas_scale - 0.001f))),
                              std::max(1, int(std::ceil(float(target_size.y) / canvas_scale - 0.001f)))};

    if (!list.is_empty()) {
        // The vertex array comes first, because the index buffer binding made below is stored in
        // it. Both passes then draw from this one upload.
        gl.BindVertexArray(d.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, d.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices().size() * sizeof(Vertex)), list.vertices().data(),
                      GL_STREAM_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices().size() * sizeof(uint32_t)),
                      list.indices().data(), GL_STREAM_DRAW);
    }
    if (world_end > 0) {
        d.ensure_target(d.world, world_size);
        // Scale 1 draws one target pixel per canvas pixel; upscale_world() applies canvas_scale
        // afterwards.
        Pass world{d.world.fbo, world_size, 1.0f, 0, world_end};
        run_pass(list, world, clear, time_seconds);
        // The world scaled up once over the whole window; the rest drawn on it at window resolution.
        d.bind_out();
        // The world pass left the viewport at the smaller size of its own target.
        gl.Viewport(0, 0, target_size.x, target_size.y);
        d.upscale_world(target_size, canvas_scale);
        Pass rest{d.out_fbo(), target_size, canvas_scale, world_end, commands.size()};
        // No clear colour this time: clearing again would wipe out the world just drawn.
        run_pass(list, rest, std::nullopt, time_seconds);
    } else {
        // A frame without a world gives the target's memory back.
        d.destroy_target(d.world);
        Pass all{d.out_fbo(), target_size, canvas_scale, 0, commands.size()};
        run_pass(list, all, clear, time_seconds);
    }
    // A sampler left on unit 0 would go on overriding the settings of whatever texture is bound
    // there next.
    gl.BindSampler(0, 0);
}

void RenderDevice::run_pass(const DrawList& list, const Pass& pass, std::optional<Color> clear, float time_seconds) {
    Impl& d = *_impl;
    Gl& gl = d.gl;
    gl.BindFramebuffer(GL_FRAMEBUFFER, pass.fbo);
    gl.Viewport(0, 0, pass.size.x, pass.size.y);
    uint32_t skipped = 0;
    if (clear) {
        // A backdrop that fills the whole pass in one opaque colour is the clear itself.
        Color c = *clear;
        // On success c becomes the backdrop's colour and the quad's six indices are cut from the
        // first command below. On failure c keeps the requested clear colour.
        if (pass.first == 0 && backdrop_clear(list, pass.size, pass.scale, c)) skipped = 6;
        gl.ClearColor(c.r, c.g, c.b, c.a);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    // Tested after the clear, so a pass without commands still produces an empty picture in the
    // right colour.
    if (pass.first >= pass.end) return;

    // Each view: its coordinates -> canvas pixels (the view's transform) -> pass pixels
    // (the pass's scale) -> clip space, y up. Column-major 3x3.
    std::vector<std::array<GLfloat, 9>> view_matrices;
    for (const DrawView& v : list.views()) {
        // For a pass 800 pixels wide at scale 2, sx is 2 x 2 / 800 = 0.005: canvas x 0 lands on -1
        // and x 400 on +1, the right edge. The negative sy turns canvas y, which grows downwards,
        // into clip space's upward y.
        float sx = 2.0f * pass.scale / float(pass.size.x), sy = -2.0f * pass.scale / float(pass.size.y);
        const Transform2D& t = v.transform;
        view_matrices.push_back({t.x.x * sx, t.x.y * sy, 0.0f, t.y.x * sx, t.y.y * sy, 0.0f, t.origin.x * sx - 1.0f,
                                 t.origin.y * sy + 1.0f, 1.0f});
    }

    gl.BlendEquation(GL_FUNC_ADD);
    // What GL is currently set to, so that unchanged state is not sent again. The starting values
    // match no valid command, which makes the first one set everything.
    Impl::Program* current = nullptr;
    int current_view = -1;
    int blend = -1;
    // Null cannot stand for "nothing bound", because a null texture is a real request for the
    // white pixel. The device's own address serves, since no texture can have it.
    const Texture* bound = reinterpret_cast<const Texture*>(&d);  // nothing bound yet
    int sampler = -1;
    const Material* uniforms_of = nullptr;
    bool screen_copied = false;
    for (size_t c = pass.first; c < pass.end; ++c) {
        // A copy, because the cut of the backdrop's indices must not alter the caller's list.
        DrawCommand cmd = list.commands()[c];
        // Tests for the list's first command, where the backdrop is. In the second pass c starts
        // higher and nothing was skipped.
        if (c == 0) {
            cmd.first_index += skipped;
            cmd.index_count -= skipped;
            if (cmd.index_count == 0) continue;
        }
        const DrawState& s = cmd.state;
        const Material* m = s.material;
        Impl::Program& p = d.program_for(m);
        // Uniform values are stored per program. After a switch the view, the tint and the
        // material's values must therefore be sent again, so their caches are reset.
        if (&p != current) {
            gl.UseProgram(p.id);
            current = &p;
            current_view = -1;
            uniforms_of = nullptr;
            gl.Uniform2f(p.screen_pixel_size, 1.0f / float(pass.size.x), 1.0f / float(pass.size.y));
            gl.Uniform1f(p.time, time_seconds);
        }
        if (s.view != current_view && s.view >= 0 && s.view < int(view_matrices.size())) {
            gl.UniformMatrix3fv(p.view, 1, 0, view_matrices[size_t(s.view)].data());
            const Color& tint = list.views()[size_t(s.view)].tint;
            gl.Uniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
            current_view = s.view;
        }
        if (s.texture != bound) {
            d.bind_texture(s.texture, 0);
            bound = s.texture;
        }
        // A blend mode set in the material takes precedence over the command's.
        BlendMode mode = (m && m->blend_mode()) ? *m->blend_mode() : s.blend;
        // Mixed over what is under it at a final alpha of 1 everywhere, a command only covers
        // it: drawn without blending, the same pixels (a software rasteriser fills them
        // several times faster).
        const float tint_alpha =
            s.view >= 0 && s.view < int(list.views().size()) ? list.views()[size_t(s.view)].tint.a : 1.0f;
        // Commands with a material are left out because its shader may lower the alpha. The
        // texture was bound above, so its opaque flag is current, and covers_fully() comes last
        // because it walks the command's indices.
        const int want_blend =
            !m && mode == BlendMode::MIX && d.texture_opaque(s.texture) && covers_fully(list, cmd, tint_alpha)
            ? NO_BLEND
            : int(mode);
        if (want_blend != blend) {
            if (want_blend == NO_BLEND)
                gl.Disable(GL_BLEND);
            else if (blend == NO_BLEND || blend == -1)
                gl.Enable(GL_BLEND);
            // ADD leaves the target's alpha alone. MIX builds it up as a + old x (1 - a), so
            // half-transparent paint over an opaque target gives 0.5 + 1 x 0.5 = 1 and it stays
            // opaque.
            if (want_blend == int(BlendMode::ADD))
                gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else if (want_blend == int(BlendMode::MIX))
                gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            blend = want_blend;
        }
        int want_sampler = (s.linear ? 2 : 0) + (s.repeat ? 1 : 0);
        if (want_sampler != sampler) {
            gl.BindSampler(0, d.samplers[s.linear ? 1 : 0][s.repeat ? 1 : 0]);
            sampler = want_sampler;
        }
        // Runs once for consecutive commands with the same material. The default program has no
        // material uniforms, so a material without a working shader is skipped.
        if (m && m != uniforms_of && &p != &d.base) {
            p.next_unit = 2;
            for (const auto& [name, value] : m->uniforms()) {
                GLint loc = d.location(p, name);
                // Skipped before a texture unit is handed out, so values that the shader does not
                // use take up none.
                if (loc < 0) continue;
                if (const float* f = std::get_if<float>(&value))
                    gl.Uniform1f(loc, *f);
                else if (const Vector2* v = std::get_if<Vector2>(&value))
                    gl.Uniform2f(loc, v->x, v->y);
                else if (const Color* col = std::get_if<Color>(&value))
                    gl.Uniform4f(loc, col->r, col->g, col->b, col->a);
                else if (const auto* t = std::get_if<std::shared_ptr<Texture>>(&value)) {
                    int unit = p.next_unit++;
                    d.bind_texture(t->get(), unit);
                    // A material's textures are sampled nearest and clamped, whatever the
                    // command's own linear and repeat flags say.
                    gl.BindSampler(GLuint(unit), d.samplers[0][0]);
                    gl.Uniform1i(loc, unit);
                    gl.ActiveTexture(GL_TEXTURE0);
                }
            }
            uniforms_of = m;
        }
        if (m && m->shader() && m->shader()->reads_screen() && !screen_copied) {
            // What is drawn so far, as the shaders' SCREEN_TEXTURE: copied once per pass, when
            // the first command that reads it comes.
            d.ensure_target(d.screen_copy, pass.size);
            // A shader must not sample the texture it is drawing into, so the picture goes into a
            // separate target. Its size equals the pass's, which keeps SCREEN_UV and the copy
            // aligned pixel for pixel.
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, pass.fbo);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, d.screen_copy.fbo);
            gl.BlitFramebuffer(0, 0, pass.size.x, pass.size.y, 0, 0, pass.size.x, pass.size.y, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
            gl.BindFramebuffer(GL_FRAMEBUFFER, pass.fbo);
            gl.ActiveTexture(GL_TEXTURE0 + 1);
            gl.BindTexture(GL_TEXTURE_2D, d.screen_copy.texture);
            gl.BindSampler(1, d.samplers[0][0]);
            gl.ActiveTexture(GL_TEXTURE0);
            // Later commands of this pass read the same copy, so they do not see what has been
            // drawn since it was taken.
            screen_copied = true;
            ++_stats.screen_copies;
        }
        // With an index buffer bound the last argument is a byte offset, not a pointer:
        // first_index 6 becomes byte 24.
        gl.DrawElements(GL_TRIANGLES, GLsizei(cmd.index_count), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(uintptr_t(cmd.first_index) * sizeof(uint32_t)));
        ++_stats.draw_calls;
        _stats.primitives += int(cmd.index_count / 3);
    }
}

void RenderDevice::Impl::upscale_world(Vector2i window, float scale) {
    const Vector2i size = world.size;
    // Where the world's top-left canvas pixel is the window's: its right and bottom edges may
    // pass the window's by less than a texel.
    const float right = float(size.x) * scale, bottom = float(window.y) - float(size.y) * scale;
    // The world replaces what lies under it. run_pass() begins with an unknown blend state, so the
    // second pass switches blending on again where it needs it.
    gl.Disable(GL_BLEND);
    // A whole number: a plain copy, each texel a square of window pixels. Any other: sharp.
    const bool whole = std::abs(scale - std::round(scale)) < 1e-4f;
    // In the sharp shader a scale of 2.5 gives inner = 0.3. Points within 0.3 of a texel's centre
    // sample exactly that centre; at 0.4 the result is 0.1 x 2.5 + 0.5 = 0.75, a quarter of the
    // next texel; at the texel's edge the two mix evenly.
    Program& program = whole ? copy : upscale;
    // Linked at first use, so a device that never draws a world does not compile either program.
    if (!program.id) {
        std::string error;
        if (!link(program, whole ? COPY_FRAGMENT : UPSCALE_FRAGMENT, whole ? "copy" : "upscale", &error))
            Log::error(strfmt("RenderDevice: %s.", error));
        if (!whole) {
            upscale_source_size = gl.GetUniformLocation(upscale.id, "u_source_size");
            upscale_scale = gl.GetUniformLocation(upscale.id, "u_scale");
        }
    }
    if (!program.id) return;
    if (!upscale_vao) {
        gl.GenVertexArrays(1, &upscale_vao);
        gl.BindVertexArray(upscale_vao);
        gl.GenBuffers(1, &upscale_vbo);
        gl.BindBuffer(GL_ARRAY_BUFFER, upscale_vbo);
        vertex_layout();
    }
    // Clip space; the target's first row is the world's bottom.
    const float r = 2.0f * right / float(window.x) - 1.0f, b = 2.0f * bottom / float(window.y) - 1.0f;
    // With a window 1000 wide, scale 3 and 334 texels, right is 1002 and r is 1.004; GL clips the
    // excess. The default vertex colours do not matter here, since both fragment sources overwrite
    // COLOR.
    const Vertex quad[4] = {{{-1.0f, 1.0f}, {0.0f, 1.0f}, {}},
                            {{r, 1.0f}, {1.0f, 1.0f}, {}},
                            {{r, b}, {1.0f, 0.0f}, {}},
                            {{-1.0f, b}, {0.0f, 0.0f}, {}}};
    gl.BindVertexArray(upscale_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, upscale_vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(quad)), quad, GL_STREAM_DRAW);
    gl.UseProgram(program.id);
    const GLfloat identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The corners are already in clip space, so the view must leave them unchanged.
    gl.UniformMatrix3fv(program.view, 1, 0, identity);
    gl.Uniform4f(program.tint, 1, 1, 1, 1);
    if (!whole) {
        gl.Uniform2f(upscale_source_size, float(size.x), float(size.y));
        gl.Uniform1f(upscale_scale, scale);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, world.texture);
    // The sharp shader leaves the mixing at texel edges to linear filtering; the whole-number copy
    // needs nearest. Both clamp, so the far side of the world does not bleed in at the borders.
    gl.BindSampler(0, samplers[whole ? 0 : 1][0]);
    gl.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // The second pass draws without binding a vertex array itself, so the draw list's has to be
    // put back here.
    gl.BindVertexArray(vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
}

// Tests whether the list opens with a rectangle that a plain clear can replace. `clear` is written
// only when the answer is true.
bool RenderDevice::backdrop_clear(const DrawList& list, Vector2i target_size, float canvas_scale, Color& clear) {
    if (list.commands().empty()) return false;
    const DrawCommand& first = list.commands().front();
    const DrawState& s = first.state;
    if (s.texture || s.material || s.blend != BlendMode::MIX || first.first_index != 0 || first.index_count < 6)
        return false;
    const std::vector<uint32_t>& idx = list.indices();
    const uint32_t b = idx[0];
    // The index pattern of a quad split into two triangles along the diagonal from its first to
    // its third corner. The bound on b + 3 keeps the vertex reads below inside the list.
    const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    if (!std::equal(quad, quad + 6, idx.begin()) || b + 3 >= list.vertices().size()) return false;
    if (s.view < 0 || s.view >= int(list.views().size())) return false;
    const DrawView& view = list.views()[size_t(s.view)];
    const Vertex* v = &list.vertices()[b];
    Vector2 p[4];
    for (int i = 0; i < 4; ++i) {
        // Corners of different colours make a gradient, which a clear cannot show.
        if (!(v[i].color == v[0].color)) return false;
        p[i] = view.transform.xform(v[i].position) * canvas_scale;
    }
    // Upright and over every pixel of the target.
    if (!(p[0].y == p[1].y && p[3].y == p[2].y && p[0].x == p[3].x && p[1].x == p[2].x)) return false;
    // Min and max allow for a view that mirrors an axis, where the first corner is not the top
    // left one.
    const float x0 = std::min(p[0].x, p[1].x), x1 = std::max(p[0].x, p[1].x);
    const float y0 = std::min(p[0].y, p[3].y), y1 = std::max(p[0].y, p[3].y);
    // A quad larger than the target also passes, because the part outside would not be seen.
    // Falling short on any side rejects it, since the clear would colour pixels that the quad
    // leaves alone.
    if (x0 > 0.0f || y0 > 0.0f || x1 < float(target_size.x) || y1 < float(target_size.y)) return false;
    const Color c = v[0].color * view.tint;
    // A translucent backdrop has to be blended with the requested clear colour, so it is drawn as
    // usual.
    if (!(c.a >= 1.0f)) return false;
    // The target would limit the drawn colour to 0..1 as well, so the clear shows the same colour.
    clear = Color(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f), 1.0f);
    return true;
}

void RenderDevice::present() {
    Impl& d = *_impl;
    if (!d.to_window) {
        // Nothing has been drawn yet, so the window is left without a swap.
        if (!d.frame.fbo) return;
        Vector2i out = drawable_size();
        d.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, d.frame.fbo);
        d.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Stretches the frame to the window's current size when the two differ, with nearest
        // sampling and without keeping the proportions.
        d.gl.BlitFramebuffer(0, 0, d.frame.size.x, d.frame.size.y, 0, 0, out.x, out.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        d.gl.BindFramebuffer(GL_FRAMEBUFFER, d.frame.fbo);
    }
    SDL_GL_SwapWindow(d.window);
}

Image RenderDevice::read_pixels() const {
    const Impl& d = *_impl;
    // Before the first draw there is no picture, and an empty image is returned. After a frame
    // drawn straight into the window, call this before present(): a swap leaves the back buffer's
    // contents undefined.
    if (!d.to_window && !d.frame.fbo) return {};
    Vector2i size = d.out_size;
    if (size.x <= 0 || size.y <= 0) return {};
    Image image(size.x, size.y);
    // The cast comes first so that the multiplication is done in size_t and a large picture does
    // not overflow int.
    std::vector<uint8_t> rows(size_t(size.x) * size.y * 4);
    d.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, d.out_fbo());
    d.gl.ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom to top.
    size_t stride = size_t(size.x) * 4;
    // With a height of 3, row 0 of the image comes from GL's row 2, row 1 from row 1 and row 2
    // from row 0.
    for (int y = 0; y < size.y; ++y)
        std::memcpy(image.mutable_data() + size_t(y) * stride, rows.data() + size_t(size.y - 1 - y) * stride, stride);
    return image;
}

void RenderDevice::finish() { _impl->gl.Finish(); }

}  // namespace engine
