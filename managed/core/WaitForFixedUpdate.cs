namespace MirunEngine
{
    // Resumes the coroutine after the next fixed-step pass.
    public sealed class WaitForFixedUpdate : YieldInstruction {}
}
