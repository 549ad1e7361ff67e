using System.Runtime.Serialization;
using MirunEngine;

// A script filter that halves its block, as a volume script would.
public class HalvingAudioFilter : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels)
    {
        for (int i = 0; i < data.Length; ++i)
            data[i] *= 0.5f;
    }
}

// A clip reader that fills its piece with one value, and a managed clip with
// it as the only handler (no native clip: the engine's invoke member is all
// that is timed).
static class ClipReaderCalls
{
    public static void Fill(float[] data)
    {
        for (int i = 0; i < data.Length; ++i)
            data[i] = 0.25f;
    }

    public static AudioClip ClipWithOneReader()
    {
        AudioClip clip = (AudioClip)FormatterServices.GetUninitializedObject(typeof(AudioClip));
        clip.m_PCMReaderCallback += Fill;
        return clip;
    }
}
