using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Resources of a data folder the data-folder tool wrote: "Textures/Stripes"
// (a 4 x 2 texture), "Textures/Dots/Small" (a 2 x 2 texture) and
// "Materials/Red" (a material showing the stripes).
static class DataFolderResourceCases
{
    static string Names(Object[] objects)
    {
        string[] names = new string[objects.Length];
        for (int i = 0; i < objects.Length; ++i)
            names[i] = objects[i].name;
        return string.Join(",", names);
    }

    public static void LoadTheMaterial()
    {
        Material red = Resources.Load("materials/RED", typeof(Material)) as Material;
        Check.That(red != null, "the material by its path in any case");
        Check.Equal("Red", red.name, "its name");
    }

    public static void LoadByPathAndType()
    {
        Texture2D stripes = Resources.Load("Textures/Stripes", typeof(Texture2D)) as Texture2D;
        Check.That(stripes != null, "the texture");
        Check.Equal("Stripes", stripes.name, "its name");
        Check.Equal(4, stripes.width, "its width as stored");
        Check.That(Resources.Load("Textures/Stripes", typeof(Material)) == null, "nothing of another type");
        Check.That(Resources.Load("Textures") == null, "a folder is no entry");
        Material red = Resources.Load("Materials/Red") as Material;
        Check.That(red.mainTexture == stripes, "the material shows the stored texture");
        Check.Equal("Dots,Stripes", Names(Resources.LoadAll("textures", typeof(Texture2D))), "the folder and below");
        Check.Equal("Red,Dots,Stripes", Names(Resources.LoadAll("")), "everything");
        Check.Equal(0, Resources.LoadAll("Textures", typeof(Material)).Length, "no material there");
    }
}
