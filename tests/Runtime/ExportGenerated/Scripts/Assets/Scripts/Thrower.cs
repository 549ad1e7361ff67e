using System.Diagnostics;
using System.IO;
using MirunEngine;
// Throws from its update, at line 7 of Assets/Scripts/Thrower.cs.
public class Thrower : MonoBehaviour
{
    void Update() { throw new MirunException("thrown in Update"); }

    // Where this script's project begins: the folder above Assets/, as the
    // data folder is in a player.
    public static string ProjectFolder()
    {
        string file = new StackFrame(0, true).GetFileName();
        return Path.GetDirectoryName(Path.GetDirectoryName(Path.GetDirectoryName(file))) + "/";
    }
}
