using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Sound data: from the player's data, a download, the microphone or a script.
    public sealed class AudioClip : Object
    {
        // Fills the array with interleaved samples of every channel.
        public delegate void PCMReaderCallback(float[] data);

        // The frame the sound reads from next.
        public delegate void PCMSetPositionCallback(int position);

        // Open to scripts, so that handlers can join or leave a script-fed
        // clip. Each add and remove stores a new combined delegate, and the
        // kit's threads read the field once per call: a handler added or
        // removed meanwhile counts from the next call.
        public event PCMReaderCallback m_PCMReaderCallback = null;
        public event PCMSetPositionCallback m_PCMSetPositionCallback = null;

        // Seconds.
        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Frames, 0 without sound data.
        public extern int samples { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int channels { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int frequency { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isReadyToPlay { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Interleaved samples from offsetSamples frames in; a null array raises.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetData(float[] data, int offsetSamples);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetData(float[] data, int offsetSamples);

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream)
        {
            return Create(name, lengthSamples, channels, frequency, _3D, stream, null, null);
        }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream,
                                       PCMReaderCallback pcmreadercallback)
        {
            return Create(name, lengthSamples, channels, frequency, _3D, stream, pcmreadercallback, null);
        }

        // The callbacks are in place before the sound exists: the engine may
        // call them from the moment Init_Internal makes it.
        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream,
                                       PCMReaderCallback pcmreadercallback, PCMSetPositionCallback pcmsetpositioncallback)
        {
            AudioClip clip = Construct_Internal();
            if (pcmreadercallback != null)
                clip.m_PCMReaderCallback += pcmreadercallback;
            if (pcmsetpositioncallback != null)
                clip.m_PCMSetPositionCallback += pcmsetpositioncallback;
            clip.Init_Internal(name, lengthSamples, channels, frequency, _3D, stream);
            return clip;
        }

        // Called by the engine by name, with one parameter, on the kit's threads.
        void InvokePCMReaderCallback_Internal(float[] data)
        {
            PCMReaderCallback callback = m_PCMReaderCallback;
            if (callback != null)
                callback(data);
        }

        void InvokePCMSetPositionCallback_Internal(int position)
        {
            PCMSetPositionCallback callback = m_PCMSetPositionCallback;
            if (callback != null)
                callback(position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AudioClip Construct_Internal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init_Internal(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream);
    }
}
