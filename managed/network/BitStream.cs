using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The stream of one OnSerializeNetworkView call: each Serialize writes the
    // value when writing and reads it back into the variable when reading.
    // Outside its callback the stream has no packer and every call raises.
    public sealed class BitStream
    {
#pragma warning disable 169
        IntPtr packer;
#pragma warning restore 169

        // The packer's threshold below which a change counts as none.
        const float kDefaultMaxDelta = 0.00001f;

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializeb(ref int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializec(ref char value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializes(ref short value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializei(ref int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializef(ref float value, float maxDelta);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializeq(BitStream self, ref Quaternion value, float maxDelta);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializev(BitStream self, ref Vector3 value, float maxDelta);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializen(BitStream self, ref NetworkViewID viewID);

        public extern bool isReading { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isWriting { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Serialize(ref string value);

        public void Serialize(ref bool value)
        {
            int flag = value ? 1 : 0;
            Serializeb(ref flag);
            value = flag != 0;
        }

        // The JIT inlines a method that makes a call only when one of the two
        // asks for it, so each overload that only forwards asks: a script's
        // call then goes straight to the internal call, with no frame between.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Serialize(ref char value) { Serializec(ref value); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Serialize(ref short value) { Serializes(ref value); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Serialize(ref int value) { Serializei(ref value); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Serialize(ref float value) { Serializef(ref value, kDefaultMaxDelta); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Serialize(ref float value, float maxDelta) { Serializef(ref value, maxDelta); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Serialize(ref Quaternion value) { INTERNAL_CALL_Serializeq(this, ref value, kDefaultMaxDelta); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Serialize(ref Quaternion value, float maxDelta) { INTERNAL_CALL_Serializeq(this, ref value, maxDelta); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Serialize(ref Vector3 value) { INTERNAL_CALL_Serializev(this, ref value, kDefaultMaxDelta); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Serialize(ref Vector3 value, float maxDelta) { INTERNAL_CALL_Serializev(this, ref value, maxDelta); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Serialize(ref NetworkViewID viewID) { INTERNAL_CALL_Serializen(this, ref viewID); }

        public void Serialize(ref NetworkPlayer value)
        {
            int index = value.index;
            Serializei(ref index);
            value.index = index;
        }
    }
}
