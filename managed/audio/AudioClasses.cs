namespace MirunEngine
{
    // The twins of the audio source and clip; their members come with their own bindings.
    public class AudioSource : Behaviour {}
    public sealed class AudioClip : Object {}
}
