/*
 * Draws a list of mesh instances with instanced OpenGL calls and one shader program. Init uploads
 * each mesh once and records its vertex layout, together with an initially empty instance buffer,
 * in a vertex array. Draw clears the target, then sends opaque instances grouped by mesh and
 * transparent ones sorted by depth; DrawInstances refills the mesh's instance buffer for each
 * call. Init, Draw and Shutdown need a current GL context, and until Init succeeds Draw just
 * clears.
 */
#include "platform/render/MeshBatches.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/PrimitiveMeshes.h"

namespace {
// The attribute locations must match the numbers Init uses. On the normals: with a scale of (2, 1,
// 1), the normal (1, 1, 0) is divided to (0.25, 1, 0) and the matrix brings it to (0.5, 1, 0),
// leaning away from the stretched axis as it should. The lower bound of 1e-8 avoids dividing by
// zero when an axis is scaled flat. The result is not unit length; the fragment shader normalizes
// it.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;   // locations 2..5
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmission;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  // Normals through the inverse transpose of rotation * scale: divide by the squared axis scales.
  mat3 m = mat3(aModel);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(s2, vec3(1e-8)));
  vWorld = world.xyz;
  vColor = aColor;
  vEmission = aEmission.rgb;
  gl_Position = uViewProjection * world;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uLightDir;   // towards the light
uniform vec3 uCamera;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float wrap = clamp(dot(n, uLightDir) * 0.5 + 0.5, 0.0, 1.0);
  float diffuse = wrap * wrap;
  vec3 sky = vec3(0.62, 0.70, 0.82), ground = vec3(0.42, 0.38, 0.33);
  vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5);
  vec3 light = ambient * 0.66 + vec3(1.0, 0.96, 0.88) * diffuse * 0.56;
  // A faint rim keeps silhouettes apart where two faces of the same colour meet.
  vec3 v = normalize(uCamera - vWorld);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * 0.08;
  vec3 c = vColor.rgb * light + vec3(rim) + vEmission;
  fragColor = vec4(c, vColor.a);
}
)";

// Returns 0 after logging a failure; otherwise the caller owns the shader and must delete it.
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

MeshBatches::~MeshBatches() { Shutdown(); }

bool MeshBatches::Init() {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // The shaders are still attached, so GL only marks them here and frees them along with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    Log::Error("Renderer: shader does not link: {0}", log);
    // program_ keeps its handle for Shutdown to delete, and ready_ stays false.
    return false;
  }
  uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
  uLightDir_ = glGetUniformLocation(program_, "uLightDir");
  uCamera_ = glGetUniformLocation(program_, "uCamera");

  for (int i = 0; i < kDrawMeshCount; ++i) {
    // Apart from Puff, a DrawMesh value is cast straight to PrimitiveMesh, so the two enums must
    // keep the same numbering.
    MeshData data = i == static_cast<int>(DrawMesh::Puff) ? BuildPuffMesh() : BuildPrimitiveMesh(static_cast<PrimitiveMesh>(i));
    Mesh& m = meshes_[static_cast<size_t>(i)];
    glGenVertexArrays(1, &m.vao);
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
    // The vertex array stores this binding, so it has to be made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    // 16-bit indices, matching GL_UNSIGNED_SHORT in DrawInstances; a vertex index cannot go above
    // 65535.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenBuffers(1, &m.instances);
    // The attribute pointers below remember this buffer object, not its storage, so DrawInstances
    // can reallocate the storage without setting them again.
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    // A mat4 attribute takes four locations, one per column. Column 2, for example, is location 4
    // and starts 32 bytes into the model matrix.
    for (int col = 0; col < 4; ++col) {
      GLuint loc = static_cast<GLuint>(2 + col);
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                            reinterpret_cast<void*>(offsetof(DrawInstance, model) + sizeof(float) * 4 * static_cast<size_t>(col)));
      // Advances once per instance instead of once per vertex.
      glVertexAttribDivisor(loc, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance), reinterpret_cast<void*>(offsetof(DrawInstance, color)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance), reinterpret_cast<void*>(offsetof(DrawInstance, emission)));
    glVertexAttribDivisor(7, 1);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  ready_ = true;
  return true;
}

// Handles are reset as they are deleted, so a second call, such as the destructor's, finds nothing
// to free.
void MeshBatches::Shutdown() {
  for (Mesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    GLuint buffers[3] = {m.vertices, m.indices, m.instances};
    for (GLuint b : buffers)
      if (b) glDeleteBuffers(1, &b);
    m = Mesh{};
  }
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  ready_ = false;
}

void MeshBatches::DrawInstances(Mesh& mesh, const DrawInstance* data, size_t count, bool mirrored) {
  if (count == 0) return;
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  GLsizeiptr bytes = static_cast<GLsizeiptr>(count * sizeof(DrawInstance));
  // Grows to at least double, so a slowly rising count does not resize the buffer on each draw:
  // from 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives 5000.
  if (bytes > mesh.instanceCapacity) mesh.instanceCapacity = std::max<GLsizeiptr>(bytes, mesh.instanceCapacity * 2);
  // A fresh store each time (orphaning), so the driver never waits for the previous draw.
  glBufferData(GL_ARRAY_BUFFER, mesh.instanceCapacity, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
  // A mirroring transform reverses the triangles' winding on screen, so the front face flips with
  // it: clockwise normally, counter-clockwise for mirrored instances. Otherwise culling would
  // remove the visible sides.
  bool clockwise = kFrontFacesClockwise != mirrored;
  glFrontFace(clockwise ? GL_CW : GL_CCW);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
  lastInstances_ += static_cast<int>(count);
  ++lastDrawCalls_;
}

void MeshBatches::Draw(const DrawList& list, const CameraView& view, const Color& bg, int width, int height) {
  lastInstances_ = lastDrawCalls_ = 0;
  glViewport(0, 0, width, height);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClearDepth(1.0);
  // glClear obeys the depth mask; with writes off, the old depth values would survive.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ready_) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  float vp[16];
  ToColumnMajor(view.viewProjection, vp);
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, vp);
  Vec3 light = Vec3(-0.35f, 1.0f, -0.45f).normalized();
  glUniform3f(uLightDir_, light.x, light.y, light.z);
  glUniform3f(uCamera_, view.position.x, view.position.y, view.position.z);
  // Opaque meshes go first, so that their depth is in place to hide transparent ones behind them.
  for (int i = 0; i < kDrawMeshCount; ++i) {
    auto idx = static_cast<size_t>(i);
    DrawInstances(meshes_[idx], list.opaque[idx].data(), list.opaque[idx].size(), false);
    DrawInstances(meshes_[idx], list.mirrored[idx].data(), list.mirrored[idx].size(), true);
  }
  if (!list.transparent.empty()) {
    // Far to near, consecutive runs of one mesh in one call.
    std::vector<const DrawList::Transparent*> order;
    order.reserve(list.transparent.size());
    for (auto& t : list.transparent) order.push_back(&t);
    // Blending depends on order, so the farthest comes first. The stable sort keeps equal depths
    // in list order, which stops them swapping places between draws of the same list.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->depth > b->depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but write none, so they do
    // not cut each other out.
    glDepthMask(GL_FALSE);
    std::vector<DrawInstance> run;
    for (size_t i = 0; i < order.size();) {
      size_t j = i;
      run.clear();
      // A run ends when the mesh or the mirroring changes. The sequence A A B A takes three draws;
      // pulling the last A forward would break the far-to-near order.
      while (j < order.size() && order[j]->mesh == order[i]->mesh && order[j]->mirrored == order[i]->mirrored)
        run.push_back(order[j++]->instance);
      DrawInstances(meshes_[static_cast<size_t>(order[i]->mesh)], run.data(), run.size(), order[i]->mirrored);
      i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // Puts back the state changed above, so that later drawing does not inherit this pass's culling,
  // depth test or winding.
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glFrontFace(GL_CCW);
}
