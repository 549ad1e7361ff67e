/*
 * Keeps a non-owning pointer to the current mesh access object; setting null restores the default,
 * which finds no meshes, so the getter has an object to return.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleMeshAccess.h"

namespace
{
ParticleMeshAccess s_NoMeshes;
ParticleMeshAccess* s_Access = &s_NoMeshes;
} // namespace

bool ParticleMeshAccess::GetSampleMesh(int, ParticleSampleMesh&) { return false; }

void ParticleMeshAccess::AddMeshUser(int, IntrusiveListNode<Object>&) {}

void SetParticleMeshAccess(ParticleMeshAccess* access) { s_Access = access != nullptr ? access : &s_NoMeshes; }

ParticleMeshAccess& GetParticleMeshAccess() { return *s_Access; }
