/*
 * Builds the engine's global message objects, one for each variable declared in the header. Each
 * couples a text name with option flags and, where the message carries data, a parameter code;
 * some network and terrain messages add the name of a type. The parameter slot takes a class ID
 * when an object is passed, or one of the shared parameter codes for plain values and collision
 * data. The objects are built from top to bottom during static initialization, so static
 * initializers in other source files can't count on finding them ready.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include "Runtime/BaseClasses/MessageData.h"

// Classes whose objects travel as message parameters.
namespace MessageParameterClass
{
// These IDs go into the same constructor argument as codes such as kIntMessageParameter, so an ID
// added here must differ from those codes or the two kinds of parameter could not be told apart.
constexpr int kGameObject = 1;
constexpr int kComponent = 2;
constexpr int kCollider = 56;
} // namespace MessageParameterClass

// The trigger messages pass a collider (class 56), whereas the collision messages below use the
// collision data code.
MessageIdentifier kOnTriggerEnter("OnTriggerEnter", MessageOptionScripts, MessageParameterClass::kCollider);
MessageIdentifier kOnTriggerExit("OnTriggerExit", MessageOptionScripts, MessageParameterClass::kCollider);
MessageIdentifier kOnTriggerStay("OnTriggerStay", MessageOptionScripts, MessageParameterClass::kCollider);
MessageIdentifier kOnCollisionEnter("OnCollisionEnter", MessageOptionScripts, kCollisionMessageParameter);
MessageIdentifier kOnCollisionExit("OnCollisionExit", MessageOptionScripts, kCollisionMessageParameter);
MessageIdentifier kOnCollisionStay("OnCollisionStay", MessageOptionScripts, kCollisionMessageParameter);
MessageIdentifier kOnJointBreak("OnJointBreak", MessageOptionScripts, kFloatMessageParameter);
// Options and parameter are chosen independently: this message carries an int although it has no
// option set.
MessageIdentifier kOnTransformChanged("OnTransformChanged", MessageOptionNone, kIntMessageParameter);
MessageIdentifier kOnParticleCollision("OnParticleCollision", MessageOptionScripts, MessageParameterClass::kGameObject);
MessageIdentifier kOnDidModifyMeshValidity("OnDidModifyMeshValidity", MessageOptionNone);
MessageIdentifier kOnDidModifyMeshDelete("OnDidModifyMeshDelete", MessageOptionNone);
MessageIdentifier kOnDidModifyMeshBounds("OnDidModifyMeshBounds", MessageOptionNone);
MessageIdentifier kOnDidModifyMesh("OnDidModifyMesh", MessageOptionNone);
MessageIdentifier kOnLayersChanged("OnLayersChanged", MessageOptionNone);
// The one message with the notification flag, which it has without the script flag.
MessageIdentifier kOnDestroyedComponent("OnDestroyedComponent", MessageOptionNotification);
MessageIdentifier kOnDidAddComponent("OnDidAddComponent", MessageOptionNone, MessageParameterClass::kComponent);
MessageIdentifier kOnBecameVisible("OnBecameVisible", MessageOptionScripts);
MessageIdentifier kOnBecameInvisible("OnBecameInvisible", MessageOptionScripts);
// The options are bits joined with |, so this message keeps the script option and adds the
// enabled-only one; kOnBecameVisible above has just the first.
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", MessageOptionScripts | MessageOptionEnabledOnly);
MessageIdentifier kOnPreCull("OnPreCull", MessageOptionScripts | MessageOptionEnabledOnly);
MessageIdentifier kOnPostRender("OnPostRender", MessageOptionScripts | MessageOptionEnabledOnly);
MessageIdentifier kOnPreRender("OnPreRender", MessageOptionScripts | MessageOptionEnabledOnly);
MessageIdentifier kOnControllerColliderHit("OnControllerColliderHit", MessageOptionScripts, kControllerHitMessageParameter);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", MessageOptionNone);
MessageIdentifier kShiftLightmapIndex("ShiftLightmapIndex", MessageOptionScripts, kIntMessageParameter);
// The parameter code stays the plain int code; the fourth argument adds a type name to it, as in
// the other messages that give one.
MessageIdentifier kOnServerInitialized("OnServerInitialized", MessageOptionScripts, kIntMessageParameter, "NetworkPlayer");
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", MessageOptionScripts, kIntMessageParameter, "NetworkPlayer");
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", MessageOptionScripts);
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", MessageOptionScripts, kIntMessageParameter, "NetworkPlayer");
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", MessageOptionScripts, kIntMessageParameter, "NetworkDisconnection");
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", MessageOptionScripts, kIntMessageParameter, "NetworkConnectionError");
MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", MessageOptionScripts, kIntMessageParameter, "NetworkConnectionError");
MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", MessageOptionScripts, kIntMessageParameter, "NetworkDisconnection");
MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent", MessageOptionScripts, kIntMessageParameter, "MasterServerEvent");
MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded", MessageOptionScripts, kIntMessageParameter);
MessageIdentifier kOnApplicationPause("OnApplicationPause", MessageOptionScripts, kBoolMessageParameter);
MessageIdentifier kOnApplicationFocus("OnApplicationFocus", MessageOptionScripts, kBoolMessageParameter);
MessageIdentifier kOnApplicationQuit("OnApplicationQuit", MessageOptionScripts);
MessageIdentifier kOnTerrainChanged("OnTerrainChanged", MessageOptionScripts, kIntMessageParameter, "TerrainChangedFlags");
MessageIdentifier kSetLightmapIndex("SetLightmapIndex", MessageOptionScripts, kIntMessageParameter);
