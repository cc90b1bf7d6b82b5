/*
 * Renders a DrawList with instanced OpenGL calls, using static mesh buffers and a per-mesh buffer
 * refilled with instances for each call. Init has to succeed with a current GL context before Draw
 * does more than clear its target. Draw renders depth from the sun if shadows are on, then shades
 * plain opaque instances, painted ground, blob shadows when there is no shadow map, and finally
 * blended instances from far to near. One SunView matrix serves both the depth pass and the
 * shading, so a fragment is compared at the spot where its caster was written. Shutdown releases
 * the GL objects.
 */
#include "platform/render/MeshBatches.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/PrimitiveMeshes.h"

namespace {
// Locations 0 and 1 advance per vertex and 2 to 7 per instance; they must agree with the attribute
// pointers set in Init. Dividing the normal by the squared scale and multiplying by the matrix
// leaves one over the scale: for a scale of 2, 2 / 4 = 0.5. The max keeps a zero scale from
// dividing by zero. Surface coordinates treat the mesh as a unit box: a road 4 wide and 30 long
// takes z as its long side, running from -15 to 15, with vWidth 4.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;   // locations 2..5
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmission;
out vec4 vShadow;
out vec2 vSurface;   // metres along the object's long side, across it
flat out float vWidth;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  // Normals through the inverse transpose of rotation * scale: divide by the squared axis scales.
  mat3 m = mat3(aModel);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(s2, vec3(1e-8)));
  vWorld = world.xyz;
  vColor = aColor;
  vEmission = aEmission.rgb;
  vec3 size = sqrt(s2);
  bool alongX = size.x >= size.z;
  vSurface = alongX ? vec2(aPosition.x * size.x, aPosition.z * size.z) : vec2(aPosition.z * size.z, aPosition.x * size.x);
  vWidth = alongX ? size.z : size.x;
  vShadow = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Compiled once per Surface (SURFACE 0..6): a software rasteriser runs every branch of a shader for every
// pixel, so each ground material is a program of its own and everything else pays for none of them.
const char* kFragmentShader = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
in vec4 vShadow;
in vec2 vSurface;
flat in float vWidth;
uniform vec3 uLightDir;   // towards the light
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uTime;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uNoise;
uniform int uShadows;
out vec4 fragColor;

// The generated noise texture (MeshBatches::Init): soft value noise that repeats every 256 texels.
float N(vec2 p) { return texture(uNoise, p).r; }

// The ground materials, painted from where the fragment lies.
vec3 Surface(vec3 base, inout float shine) {
  vec2 p = vWorld.xz;
#if SURFACE == 1  // sand: broad dunes of shade, wind ripples, grain
  float broad = N(p * 0.011) * 0.6 + N(p * 0.04) * 0.4;
  float ripple = sin(p.x * 1.7 + p.y * 0.6 + broad * 6.0) * 0.5 + 0.5;
  return base * (0.86 + broad * 0.2 + ripple * 0.05 + (N(p * 0.7) - 0.5) * 0.06);
#elif SURFACE == 2 || SURFACE == 3  // asphalt; a road has lane marks along its long side
  vec3 c = base * (0.9 + N(p * 0.09) * 0.14 + (N(p * 1.3) - 0.5) * 0.1);
#if SURFACE == 3
  float across = abs(vSurface.y);
  float dash = step(fract(vSurface.x / 3.0), 0.55);
  float centre = step(across, 0.07) * dash;
  float edge = step(abs(across - (vWidth * 0.5 - 0.22)), 0.06);
  c = mix(c, vec3(0.93, 0.93, 0.88), max(centre, edge) * 0.85);
#endif
  return c;
#elif SURFACE == 4  // concrete: slabs 2 m square with darker joints
  vec2 g = abs(fract(p * 0.5) - 0.5);
  float joint = 1.0 - step(min(g.x, g.y), 0.012) * 0.22;
  return base * joint * (0.92 + N(p * 0.12) * 0.1 + (N(p * 1.9) - 0.5) * 0.06);
#elif SURFACE == 5  // grass: patches of lighter and darker green, blades
  return base * (0.8 + N(p * 0.035) * 0.32 + (N(p * 2.6) - 0.5) * 0.16);
#elif SURFACE == 6  // water: slow swell and glints
  float w = sin(p.x * 0.35 + uTime * 0.9) + sin(p.y * 0.5 - uTime * 0.7) + sin((p.x + p.y) * 0.9 + uTime * 1.6) * 0.5;
  shine = 0.6 + 0.4 * smoothstep(1.2, 2.2, w + N(p * 0.08 + uTime * 0.02));
  return base * (0.9 + w * 0.05);
#else
  return base;
#endif
}

float Shadow(vec3 n) {
  if (uShadows == 0) return 1.0;
  vec3 c = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(n, uLightDir), 0.0, 1.0);
  c.z -= 0.0012 + 0.003 * slope;
  return texture(uShadowMap, c);
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float shine = 0.0;
  vec3 base = Surface(vColor.rgb, shine);
  float lit = clamp(dot(n, uLightDir), 0.0, 1.0) * Shadow(n);
  float wrap = clamp(dot(n, uLightDir) * 0.5 + 0.5, 0.0, 1.0);
  vec3 sky = vec3(0.62, 0.70, 0.82), ground = vec3(0.46, 0.41, 0.35);
  vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5);
  // Soft light all round, the sun on top where it reaches: shadows stay readable without going black.
  vec3 light = ambient * 0.58 + vec3(1.0, 0.95, 0.85) * (lit * 0.62 + wrap * wrap * 0.12);
  vec3 v = normalize(uCamera - vWorld);
  float facing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
  float rim = facing * facing * facing * 0.08;
  vec3 c = base * light + vec3(rim) + vEmission;
#if SURFACE == 6
  vec3 h = normalize(uLightDir + v);
  c += vec3(1.0, 0.97, 0.9) * pow(clamp(h.y, 0.0, 1.0), 60.0) * shine * 0.7;
#endif
  // Haze with distance: the far edge of the world fades into the sky.
  float d = length(vWorld - uCamera);
  c = mix(c, uFogColor, smoothstep(70.0, 190.0, d) * 0.85);
  fragColor = vec4(c, vColor.a);
}
)";

// The shadow pass: depth only, from the sun.
const char* kShadowVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";
// Empty because depth is written without any fragment output, and the shadow framebuffer has no
// colour attachment.
const char* kShadowFragmentShader = R"(#version 330 core
void main() {}
)";

// Returns a shader the caller must delete, or 0 after logging the driver's message and deleting
// the failed object.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error("Renderer: shader does not compile: {0}", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

// Deleting GL objects needs their context to be current, so either this runs while it still is or
// Shutdown has been called before. After Shutdown the handles are zero and nothing is deleted
// twice.
MeshBatches::~MeshBatches() { Shutdown(); }

// Soft value noise that tiles every kNoiseSize texels (lattice every 8), three octaves, with mipmaps: one
// texture lookup in the shader instead of hashing each pixel (a software rasteriser pays per pixel).
GLuint MakeNoiseTexture() {
  // The size must be a multiple of every cell size used below (32, 16, 8), or the pattern would
  // not meet itself at the edges. One texture repeat is one unit of shader coordinate, so N(p *
  // 0.04) repeats every 25 world units.
  constexpr int kNoiseSize = 256;
  // A pseudo-random value from 0 to 1 for a lattice corner. Wrapping the coordinates is what makes
  // the texture tile: at x = 255 with cell 32, ix is 7 and its right neighbour 8 wraps to corner
  // 0. The double modulo also maps negative coordinates into range.
  auto lattice = [](int x, int y, int period) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    // Unsigned arithmetic, so overflow wraps by definition. Mixing in the period gives each octave
    // a different pattern.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(period) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
  };
  std::vector<unsigned char> pixels(kNoiseSize * kNoiseSize);
  for (int y = 0; y < kNoiseSize; ++y)
    for (int x = 0; x < kNoiseSize; ++x) {
      float v = 0, weight = 0, amp = 1;
      // Three octaves with cells of 32, 16 and 8 texels, hence periods of 8, 16 and 32, weighted
      // 1, 0.5 and 0.25.
      for (int cell = 32; cell >= 8; cell /= 2) {
        int period = kNoiseSize / cell;
        float fx = static_cast<float>(x) / static_cast<float>(cell), fy = static_cast<float>(y) / static_cast<float>(cell);
        int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        // Smooths the blend factor so its slope is zero at the lattice lines and no creases show
        // there: 0.25 becomes 0.0625 * 2.5 = 0.156.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period);
        float c = lattice(ix, iy + 1, period), d = lattice(ix + 1, iy + 1, period);
        v += amp * ((a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty);
        weight += amp;
        amp *= 0.5f;
      }
      // The weights add up to 1.75; dividing by them brings the sum back to 0..1 before it is
      // scaled to a byte.
      pixels[static_cast<size_t>(y * kNoiseSize + x)] = static_cast<unsigned char>(std::lround(v / weight * 255));
    }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Rows are tightly packed single bytes. This is context state and remains 1 for later uploads
  // until something changes it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kNoiseSize, kNoiseSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // Reads a single mipmap level, which costs less than blending two. It depends on the mipmaps
  // generated above.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // World positions run far outside 0..1, so the lookup has to wrap in both directions.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}

// Compiles and links a program; 0 (logged) on failure.
GLuint LinkProgram(const char* vertex, const char* fragment) {
  // Both stages are compiled before either is checked, so a single run logs the errors of both.
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A shader attached to a program is only marked for deletion here and goes away together with
  // the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    Log::Error("Renderer: shader does not link: {0}", log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Returns false at the first surface program that fails, leaving the programs made so far for
// Shutdown and ready_ unset. A failure of the shadow setup is not fatal. Call Shutdown before
// running it again, because the handles are overwritten without being freed.
bool MeshBatches::Init() {
  for (int k = 0; k < kSurfaceCount; ++k) {
    // GLSL wants the version directive first, so the fragment source carries none of its own and
    // the header is put in front here. The define selects one branch of Surface(); with k = 0 the
    // base colour is returned unchanged.
    std::string fragment = "#version 330 core\n#define SURFACE " + std::to_string(k) + "\n" + kFragmentShader;
    Program& p = programs_[static_cast<size_t>(k)];
    p.id = LinkProgram(kVertexShader, fragment.c_str());
    if (!p.id) return false;
    // A uniform the chosen branch does not use, such as uTime outside the water program, may have
    // location -1. OpenGL ignores values set there, so Draw can set all of them for each program.
    p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
    p.lightDir = glGetUniformLocation(p.id, "uLightDir");
    p.camera = glGetUniformLocation(p.id, "uCamera");
    p.lightViewProjection = glGetUniformLocation(p.id, "uLightViewProjection");
    p.fogColor = glGetUniformLocation(p.id, "uFogColor");
    p.time = glGetUniformLocation(p.id, "uTime");
    p.shadows = glGetUniformLocation(p.id, "uShadows");
    // Sampler units are stored in the program in use, so it has to be bound first. Units 0 for the
    // shadow map and 1 for the noise must match the texture bindings in Draw.
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "uShadowMap"), 0);
    glUniform1i(glGetUniformLocation(p.id, "uNoise"), 1);
  }
  glUseProgram(0);
  noiseTexture_ = MakeNoiseTexture();

  // The sun's depth map. Without it (a driver that refuses the framebuffer) the world is drawn unshadowed.
  shadowProgram_ = LinkProgram(kShadowVertexShader, kShadowFragmentShader);
  if (shadowProgram_) {
    uShadowLightViewProjection_ = glGetUniformLocation(shadowProgram_, "uLightViewProjection");
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Null data only reserves the storage; DrawShadowMap fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // sampler2DShadow needs comparison mode. A lookup then compares the fragment's depth with the
    // stored one and yields light where it is less or equal, instead of returning the depth
    // itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // Without a colour attachment the draw and read buffers must be turned off, or a GL 3.3
    // framebuffer can count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    // Decides whether Draw uses the map or falls back to the blob shadows.
    shadows_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadows_) Log::Warning("Renderer: no framebuffer for the shadow map; the world is drawn without shadows");
  }

  for (int i = 0; i < kDrawMeshCount; ++i) {
    // Puff is tested first, so it gets its own builder wherever its index falls. The other indices
    // are cast straight to DrawShape or PrimitiveMesh, so the order of those enums has to stay in
    // step with DrawMesh.
    MeshData data = i == static_cast<int>(DrawMesh::Puff) ? BuildPuffMesh()
                    : i >= kFirstShapedMesh          ? BuildShapedMesh(static_cast<DrawShape>(i - kFirstShapedMesh))
                                                     : BuildPrimitiveMesh(static_cast<PrimitiveMesh>(i));
    Mesh& m = meshes_[static_cast<size_t>(i)];
    glGenVertexArrays(1, &m.vao);
    // From here the vertex array records the attribute pointers and the index buffer, which is why
    // DrawInstances needs to bind little more than this object.
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
    glGenBuffers(1, &m.indices);
    // This binding is part of the vertex array's state, so it must not be undone while the vertex
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    // Indices are 16 bits wide and have to agree with GL_UNSIGNED_SHORT in DrawInstances, so a
    // mesh can address at most 65536 vertices.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenBuffers(1, &m.instances);
    // An attribute pointer remembers the array buffer bound when it is set, so the instance buffer
    // must be bound before the loop. It has no storage yet; DrawInstances allocates that on the
    // first draw.
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // A mat4 attribute takes four locations, one per column of four floats. Column 2 goes to
    // location 4, at 32 bytes from the start of the model matrix.
    for (int col = 0; col < 4; ++col) {
      GLuint loc = static_cast<GLuint>(2 + col);
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                            reinterpret_cast<void*>(offsetof(DrawInstance, model) + sizeof(float) * 4 * static_cast<size_t>(col)));
      // A divisor of 1 moves on once per instance rather than once per vertex.
      glVertexAttribDivisor(loc, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance), reinterpret_cast<void*>(offsetof(DrawInstance, color)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance), reinterpret_cast<void*>(offsetof(DrawInstance, emission)));
    glVertexAttribDivisor(7, 1);
  }
  // The vertex array is released first, so later buffer bindings cannot alter the last mesh's
  // record.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  ready_ = true;
  return true;
}

// Works after a partly failed Init as well, since handles that are still zero are skipped.
// Everything is reset afterwards, so a repeated call finds nothing to delete.
void MeshBatches::Shutdown() {
  for (Mesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    GLuint buffers[3] = {m.vertices, m.indices, m.instances};
    for (GLuint b : buffers)
      if (b) glDeleteBuffers(1, &b);
    // Resets the recorded instance capacity too, which must not outlive the buffer it describes.
    m = Mesh{};
  }
  for (Program& p : programs_) {
    if (p.id) glDeleteProgram(p.id);
    p = Program{};
  }
  if (shadowProgram_) glDeleteProgram(shadowProgram_);
  if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (noiseTexture_) glDeleteTextures(1, &noiseTexture_);
  shadowProgram_ = shadowFramebuffer_ = shadowTexture_ = noiseTexture_ = 0;
  shadows_ = false;
  ready_ = false;
}

// Uploads the instances and draws them in one call with whatever program is bound, so the caller
// picks the program first. The data is copied during the upload and may be reused as soon as this
// returns. An empty list leaves the GL state untouched.
void MeshBatches::DrawInstances(Mesh& mesh, const DrawInstance* data, size_t count, bool mirrored) {
  if (count == 0) return;
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  GLsizeiptr bytes = static_cast<GLsizeiptr>(count * sizeof(DrawInstance));
  // Grows to at least double so that slowly rising counts do not resize each time: from 1000
  // bytes, a need of 1200 gives 2000 and a need of 3000 gives 3000. The capacity does not shrink
  // before Shutdown.
  if (bytes > mesh.instanceCapacity) mesh.instanceCapacity = std::max<GLsizeiptr>(bytes, mesh.instanceCapacity * 2);
  // A fresh store each time (orphaning), so the driver never waits for the previous draw.
  glBufferData(GL_ARRAY_BUFFER, mesh.instanceCapacity, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
  // Works as an exclusive or: a mirroring matrix reverses the triangles' winding, so the front
  // side is swapped for it. Both culling and gl_FrontFacing in the fragment shader rely on this.
  bool clockwise = kFrontFacesClockwise != mirrored;
  glFrontFace(clockwise ? GL_CW : GL_CCW);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
  lastInstances_ += static_cast<int>(count);
  ++lastDrawCalls_;
}

// Builds the sun's orthographic view-projection for the current camera.
Mat4 MeshBatches::SunView(const CameraView& view) const {
  // Around the ground the camera looks at, as wide as the view is far: near things get the finest texels.
  Vec3 fwd = view.rotation * Vec3::forward();
  Vec3 centre = view.position;
  // Follows the view ray down to y = 0: from height 10 with fwd.y = -0.5 that is 20 units along
  // it. A view near the horizon or upwards would give a huge or backward distance, so the centre
  // then stays at the camera.
  if (fwd.y < -0.05f) centre = view.position + fwd * (-view.position.y / fwd.y);
  // Half the width of the shadowed square. A ground point 20 away gives 25, and the limits keep it
  // between 20 and 90.
  float reach = std::clamp((centre - view.position).magnitude() * 0.95f + 6.0f, 20.0f, 90.0f);
  // Whole texels in the sun's frame, so the shadows hold still while the camera glides.
  float texel = reach * 2 / static_cast<float>(kShadowMapSize);
  // kSunDirection points towards the light, so the view looks along its opposite.
  Quat facing = Quat::LookRotation(kSunDirection * -1.0f);
  Vec3 local = facing.inverse() * centre;
  // Only the two axes across the map are snapped, as depth along the light does not shift texels.
  // With a texel of 0.05, 3.37 becomes 67 * 0.05 = 3.35.
  local.x = std::round(local.x / texel) * texel;
  local.y = std::round(local.y / texel) * texel;
  centre = facing * local;
  CameraLens lens;
  lens.orthographic = true;
  // Half the view's height, which agrees with the reach * 2 in the texel size above. Changing one
  // without the other would break the snapping.
  lens.orthographicSize = reach;
  lens.nearClip = 1;
  lens.farClip = 260;
  // The eye stands 130 towards the sun, so the centre lies about midway between the clip planes at
  // 1 and 260. The aspect of 1 fits the square map.
  return MakeCameraView(centre + kSunDirection * 130.0f, facing, lens, 1).viewProjection;
}

// Writes the depth of the standing casters into the shadow texture. It leaves the shadow
// framebuffer, its viewport and disabled culling behind, which Draw sets again before shading.
// Surfaced and transparent instances are not drawn here.
void MeshBatches::DrawShadowMap(const DrawList& list, const Mat4& sun) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glClearDepth(1.0);
  // glClear obeys the depth mask, so writing has to be enabled before the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // thin parts (slats, signs) cast from either side
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the sun, so lit faces do not shadow themselves. The
  // fragment shader subtracts a small bias of its own on top.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadowProgram_);
  float m[16];
  ToColumnMajor(sun, m);
  glUniformMatrix4fv(uShadowLightViewProjection_, 1, GL_FALSE, m);
  // Only what stands up casts: the ground, roads, pads and marks lie flat (their shadow would fall on
  // themselves), and every texel they cover in the map costs the rasteriser. Puffs are too small to cast.
  auto casters = [this](const std::vector<DrawInstance>& all) -> const std::vector<DrawInstance>& {
    // One scratch list serves every call, so the returned reference holds only the latest result.
    // The straight casters must be drawn before the mirrored ones are collected.
    casters_.clear();
    for (const DrawInstance& d : all) {
      // Half the world height of the unit box: the y row of the matrix (column-major: elements 1, 5, 9).
      float half = 0.5f * (std::fabs(d.model[1]) + std::fabs(d.model[5]) + std::fabs(d.model[9]));
      if (half > kFlatHalfHeight) casters_.push_back(d);
    }
    return casters_;
  };
  for (int i = 0; i < kDrawMeshCount; ++i) {
    if (i == static_cast<int>(DrawMesh::Plane) || i == static_cast<int>(DrawMesh::Puff)) continue;
    auto idx = static_cast<size_t>(i);
    const auto& straight = casters(list.opaque[idx]);
    DrawInstances(meshes_[idx], straight.data(), straight.size(), false);
    const auto& mirrored = casters(list.mirrored[idx]);
    DrawInstances(meshes_[idx], mirrored.data(), mirrored.size(), true);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws into whichever framebuffer is bound on entry. The depth range is cleared and tested as
// less or equal, and the order of the passes below matters, since blended things need the finished
// opaque depth.
void MeshBatches::Draw(const DrawList& list, const CameraView& view, const Color& bg, int width, int height) {
  lastInstances_ = lastDrawCalls_ = 0;
  GLint target = 0;
  // Has to be read before the shadow pass, which binds its own framebuffer; this value is used to
  // return to the caller's target.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  Mat4 sun = SunView(view);
  bool shadows = ready_ && shadows_ && shadowsWanted_;
  if (shadows) {
    DrawShadowMap(list, sun);
    // The shadow pass's share is noted here, while lastInstances_ keeps counting and ends up
    // covering both passes. Without a shadow pass the earlier value stays.
    lastShadowInstances_ = lastInstances_;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  }
  glViewport(0, 0, width, height);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClearDepth(1.0);
  // A depth mask left off by earlier drawing would keep the old depth from being cleared.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Before a successful Init the target is still cleared to the background, but nothing is drawn.
  if (!ready_) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  float vp[16], sunVp[16];
  ToColumnMajor(view.viewProjection, vp);
  ToColumnMajor(sun, sunVp);
  // Uniform values belong to a program, so the whole set is sent after each switch. The background
  // doubles as fog colour, which lets distant objects fade into it.
  auto use = [&](Surface kind) {
    const Program& p = programs_[static_cast<size_t>(kind)];
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, vp);
    glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, sunVp);
    glUniform3f(p.lightDir, kSunDirection.x, kSunDirection.y, kSunDirection.z);
    glUniform3f(p.camera, view.position.x, view.position.y, view.position.z);
    glUniform3f(p.fogColor, bg.r, bg.g, bg.b);
    glUniform1f(p.time, time_);
    glUniform1i(p.shadows, shadows ? 1 : 0);
  };
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, noiseTexture_);
  glActiveTexture(GL_TEXTURE0);
  // Unit 0 is left empty without shadows; uShadows is then 0 and the shader returns before its
  // lookup.
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);
  use(Surface::Plain);
  for (int i = 0; i < kDrawMeshCount; ++i) {
    auto idx = static_cast<size_t>(i);
    DrawInstances(meshes_[idx], list.opaque[idx].data(), list.opaque[idx].size(), false);
    DrawInstances(meshes_[idx], list.mirrored[idx].data(), list.mirrored[idx].size(), true);
  }
  // The painted ground after what stands on it: the depth test then skips its hidden pixels before shading.
  for (int k = 1; k < kSurfaceCount; ++k) {
    const auto& byMesh = list.surfaced[static_cast<size_t>(k)];
    bool any = false;
    // Checks for content first, which saves a program switch and its uniforms for surfaces that do
    // not occur.
    for (const auto& v : byMesh) any = any || !v.empty();
    if (!any) continue;
    use(static_cast<Surface>(k));
    for (int i = 0; i < kDrawMeshCount; ++i)
      DrawInstances(meshes_[static_cast<size_t>(i)], byMesh[static_cast<size_t>(i)].data(), byMesh[static_cast<size_t>(i)].size(), false);
  }
  // Blobs and transparent instances are shaded with the plain program, whichever surface came
  // last.
  use(Surface::Plain);
  if (!shadows && !list.blobs.empty()) {
    // Without the shadow map, blob shadows: soft discs blended over the ground, under everything transparent.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on but nothing is written, so overlapping discs do not cut each other
    // off.
    glDepthMask(GL_FALSE);
    DrawInstances(meshes_[static_cast<size_t>(DrawMesh::Cylinder)], list.blobs.data(), list.blobs.size(), false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (!list.transparent.empty()) {
    // Far to near, consecutive runs of one mesh in one call.
    std::vector<const DrawList::Transparent*> order;
    order.reserve(list.transparent.size());
    // Sorts pointers rather than the instances, which avoids moving whole matrices around.
    for (auto& t : list.transparent) order.push_back(&t);
    // Being stable, the sort keeps list order for equal depths, so such items do not swap places
    // arbitrarily.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->depth > b->depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    std::vector<DrawInstance> run;
    // Only neighbours in depth order are joined. Sorted meshes A A B A take three calls; merging
    // the last A into the first run would draw it before B and blend wrongly.
    for (size_t i = 0; i < order.size();) {
      size_t j = i;
      run.clear();
      // Mirrored state splits a run as well, because the winding is set once per call.
      while (j < order.size() && order[j]->mesh == order[i]->mesh && order[j]->mirrored == order[i]->mirrored)
        run.push_back(order[j++]->instance);
      DrawInstances(meshes_[static_cast<size_t>(order[i]->mesh)], run.data(), run.size(), order[i]->mirrored);
      i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // Unbinds what was used and turns culling and depth testing off, so later drawing does not
  // inherit them.
  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  // The last draw may have left either winding set; counter-clockwise is OpenGL's default.
  glFrontFace(GL_CCW);
}
