using MirunEngine;

// A script as a multiplayer game writes one: remote procedures and the
// state callback with the message it came with.
public class RemoteCaller : MonoBehaviour
{
    [RPC]
    void Hit(int damage, string by) {}

    [RPC]
    void Aim(Vector3 at, NetworkPlayer from, NetworkViewID target) {}

    void NotRemote() {}

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info) {}

    void OnNetworkInstantiate(NetworkMessageInfo info) {}
}
