namespace MirunEngine
{
    // How an image fills a rectangle of another shape.
    public enum ImageFit
    {
        Stretch = 0,
        CropToFill = 1,
        FitInside = 2
    }

    // Images drawn straight through the texture drawing of Graphics, tinted
    // with the whole controls' tint.
    public static partial class GUI
    {
        public static void ShowImage(Rect position, Texture image) { ShowImage(position, image, ImageFit.Stretch, true, 0f); }
        public static void ShowImage(Rect position, Texture image, ImageFit fit) { ShowImage(position, image, fit, true, 0f); }
        public static void ShowImage(Rect position, Texture image, ImageFit fit, bool alphaBlend) { ShowImage(position, image, fit, alphaBlend, 0f); }

        // An aspect of 0 takes the texture's own.
        public static void ShowImage(Rect position, Texture image, ImageFit fit, bool alphaBlend, float imageAspect)
        {
            GUIUtility.RequireInsideGUIPass();
            if (Event.current.type != EventType.Repaint)
                return;
            if (imageAspect == 0f)
                imageAspect = (float)image.width / image.height;
            InternalDrawTextureArguments arguments = ImageDrawing(image, alphaBlend);
            if (!FitImage(position, fit, imageAspect, ref arguments))
                return;
            Graphics.DrawTexture(ref arguments);
        }

        public static void ShowImageRegion(Rect position, Texture image, Rect texCoords) { ShowImageRegion(position, image, texCoords, true); }

        public static void ShowImageRegion(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            GUIUtility.RequireInsideGUIPass();
            if (Event.current.type != EventType.Repaint)
                return;
            InternalDrawTextureArguments arguments = ImageDrawing(image, alphaBlend);
            arguments.screenRect = position;
            arguments.sourceRect = texCoords;
            Graphics.DrawTexture(ref arguments);
        }

        static InternalDrawTextureArguments ImageDrawing(Texture image, bool alphaBlend)
        {
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.texture = image;
            arguments.color = s_TintColor;
            arguments.mat = alphaBlend ? blendMaterial : blitMaterial;
            return arguments;
        }

        // The screen and source rectangles of one fit; false for no known fit.
        internal static bool FitImage(Rect position, ImageFit fit, float imageAspect, ref InternalDrawTextureArguments arguments)
        {
            float targetAspect = position.width / position.height;
            Rect whole = new Rect(0f, 0f, 1f, 1f);
            switch (fit)
            {
                case ImageFit.Stretch:
                    arguments.screenRect = position;
                    arguments.sourceRect = whole;
                    return true;
                case ImageFit.CropToFill:
                    arguments.screenRect = position;
                    if (imageAspect < targetAspect)
                    {
                        float s = imageAspect / targetAspect;
                        arguments.sourceRect = new Rect(0f, (1f - s) * 0.5f, 1f, s);
                    }
                    else
                    {
                        float s = targetAspect / imageAspect;
                        arguments.sourceRect = new Rect(0.5f - s * 0.5f, 0f, s, 1f);
                    }
                    return true;
                case ImageFit.FitInside:
                    arguments.sourceRect = whole;
                    if (imageAspect < targetAspect)
                    {
                        float s = imageAspect / targetAspect;
                        arguments.screenRect = new Rect(position.x + position.width * (1f - s) * 0.5f, position.y, s * position.width, position.height);
                    }
                    else
                    {
                        float s = targetAspect / imageAspect;
                        arguments.screenRect = new Rect(position.x, position.y + position.height * (1f - s) * 0.5f, position.width, s * position.height);
                    }
                    return true;
                default:
                    return false;
            }
        }
    }
}
