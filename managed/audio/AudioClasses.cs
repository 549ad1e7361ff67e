namespace MirunEngine
{
    // The twin of the audio source; its members come with their own bindings.
    public class AudioSource : Behaviour {}
}
