// What the scripted-component fixture clears before each test.
static class CallLog
{
    public static string Calls = "";
}
