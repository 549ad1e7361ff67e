using System;
using System.Threading;
using MirunEngine;

// Each case makes managed calls on Graphics, render textures, property
// blocks and line renderers without a native side; the recorder standing in
// for the native side shows what reached it. The objects come from the test.
static class GraphicsForwarding
{
    static readonly Vector3 Position = new Vector3(1f, 2f, 3f);
    static readonly Quaternion Rotation = new Quaternion(0f, 0.5f, 0f, 1f);
    static readonly Rect Screen = new Rect(1f, 2f, 3f, 4f);
    static readonly Rect Source = new Rect(0.25f, 0.5f, 0.5f, 0.25f);

    static Matrix4x4 Placement()
    {
        Matrix4x4 matrix = Matrix4x4.identity;
        matrix[0, 3] = 5f;
        return matrix;
    }

    // mesh, material, camera, block
    public static void MeshTRLayer(object m, object mat, object cam, object block) { Graphics.DrawMesh((Mesh)m, Position, Rotation, (Material)mat, 3); }
    public static void MeshTRCamera(object m, object mat, object cam, object block) { Graphics.DrawMesh((Mesh)m, Position, Rotation, (Material)mat, 3, (Camera)cam); }
    public static void MeshTRSubmesh(object m, object mat, object cam, object block) { Graphics.DrawMesh((Mesh)m, Position, Rotation, (Material)mat, 3, (Camera)cam, 2); }
    public static void MeshTRBlock(object m, object mat, object cam, object block) { Graphics.DrawMesh((Mesh)m, Position, Rotation, (Material)mat, 3, (Camera)cam, 2, (MaterialPropertyBlock)block); }
    public static void MeshTRShadows(object m, object mat, object cam, object block) { Graphics.DrawMesh((Mesh)m, Position, Rotation, (Material)mat, 3, (Camera)cam, 2, (MaterialPropertyBlock)block, false, true); }
    public static void MeshMatrixLayer(object m, object mat, object cam, object block) { Graphics.DrawMesh((Mesh)m, Placement(), (Material)mat, 3); }
    public static void MeshMatrixCamera(object m, object mat, object cam, object block) { Graphics.DrawMesh((Mesh)m, Placement(), (Material)mat, 3, (Camera)cam); }
    public static void MeshMatrixSubmesh(object m, object mat, object cam, object block) { Graphics.DrawMesh((Mesh)m, Placement(), (Material)mat, 3, (Camera)cam, 2); }
    public static void MeshMatrixBlock(object m, object mat, object cam, object block) { Graphics.DrawMesh((Mesh)m, Placement(), (Material)mat, 3, (Camera)cam, 2, (MaterialPropertyBlock)block); }
    public static void MeshMatrixShadows(object m, object mat, object cam, object block) { Graphics.DrawMesh((Mesh)m, Placement(), (Material)mat, 3, (Camera)cam, 2, (MaterialPropertyBlock)block, true, false); }

    public static void NowTR(object m) { Graphics.DrawMeshNow((Mesh)m, Position, Rotation); }
    public static void NowTRIndex(object m) { Graphics.DrawMeshNow((Mesh)m, Position, Rotation, 2); }
    public static void NowMatrix(object m) { Graphics.DrawMeshNow((Mesh)m, Placement()); }
    public static void NowMatrixIndex(object m) { Graphics.DrawMeshNow((Mesh)m, Placement(), 2); }
    public static void ImmediateTR(object m) { Graphics.DrawMeshImmediate((Mesh)m, Position, Rotation); }
    public static void ImmediateTRIndex(object m) { Graphics.DrawMeshImmediate((Mesh)m, Position, Rotation, 2); }
    public static void ImmediateMatrix(object m) { Graphics.DrawMeshImmediate((Mesh)m, Placement()); }
    public static void ImmediateMatrixIndex(object m) { Graphics.DrawMeshImmediate((Mesh)m, Placement(), 2); }

    // texture, material
    public static void TextureWhole(object t, object mat) { Graphics.DrawTexture(Screen, (Texture)t); }
    public static void TextureMaterial(object t, object mat) { Graphics.DrawTexture(Screen, (Texture)t, (Material)mat); }
    public static void TextureBorders(object t, object mat) { Graphics.DrawTexture(Screen, (Texture)t, 1, 2, 3, 4); }
    public static void TextureBordersMaterial(object t, object mat) { Graphics.DrawTexture(Screen, (Texture)t, 1, 2, 3, 4, (Material)mat); }
    public static void TextureSource(object t, object mat) { Graphics.DrawTexture(Screen, (Texture)t, Source, 1, 2, 3, 4); }
    public static void TextureSourceMaterial(object t, object mat) { Graphics.DrawTexture(Screen, (Texture)t, Source, 1, 2, 3, 4, (Material)mat); }
    public static void TextureWhite(object t, object mat) { Graphics.DrawTexture(Screen, (Texture)t, Source, 1, 2, 3, 4, new Color(1f, 1f, 1f, 1f)); }
    public static void TextureClamped(object t, object mat) { Graphics.DrawTexture(Screen, (Texture)t, Source, 1, 2, 3, 4, new Color(2f, -1f, 0.5f, 1f), (Material)mat); }

    // source, destination, material
    public static void BlitCopy(object s, object d, object m) { Graphics.Blit((Texture)s, (RenderTexture)d); }
    public static void BlitInto(object s, object d, object m) { Graphics.Blit((Texture)s, (RenderTexture)d, (Material)m); }
    public static void BlitIntoPass(object s, object d, object m) { Graphics.Blit((Texture)s, (RenderTexture)d, (Material)m, 1); }
    public static void BlitHere(object s, object d, object m) { Graphics.Blit((Texture)s, (Material)m); }
    public static void BlitHerePass(object s, object d, object m) { Graphics.Blit((Texture)s, (Material)m, 1); }
    public static void MultiTap(object s, object d, object m) { Graphics.BlitMultiTap((Texture)s, (RenderTexture)d, (Material)m, new Vector2(1f, 2f)); }
    public static void TargetTexture(object s, object d, object m) { Graphics.SetRenderTarget((RenderTexture)d); }
    public static void TargetBuffers(object s, object d, object m) { Graphics.SetRenderTarget(new RenderBuffer(), new RenderBuffer()); }
    public static void TargetBufferArray(object s, object d, object m) { Graphics.SetRenderTarget(new RenderBuffer[2], new RenderBuffer()); }
    public static void ActiveColor(object s, object d, object m) { Graphics.activeColorBuffer.ToString(); }
    public static void ActiveDepth(object s, object d, object m) { Graphics.activeDepthBuffer.ToString(); }

    public static void DeviceFacts()
    {
        Check.Equal(null, Graphics.deviceName, "name as scripted");
        Check.Equal(null, Graphics.deviceVendor, "vendor as scripted");
        Check.Equal(null, Graphics.deviceVersion, "version as scripted");
        Check.Equal(false, Graphics.supportsVertexProgram, "vertex programs as scripted");
    }

    // Render textures

    public static void Temporary2() { RenderTexture.GetTemporary(256, 128); }
    public static void Temporary3() { RenderTexture.GetTemporary(256, 128, 16); }
    public static void Temporary4() { RenderTexture.GetTemporary(256, 128, 16, RenderTextureFormat.ARGB32); }
    public static void Temporary5() { RenderTexture.GetTemporary(256, 128, 16, RenderTextureFormat.ARGB32, RenderTextureReadWrite.sRGB); }
    public static void CreateIt(object t) { Check.That(!((RenderTexture)t).Create(), "as scripted"); }
    public static void ReleaseIt(object t) { ((RenderTexture)t).Release(); }
    public static void IsCreatedIt(object t) { ((RenderTexture)t).IsCreated(); }
    public static void DiscardIt(object t) { ((RenderTexture)t).DiscardContents(); }
    public static void ColorBufferOf(object t) { ((RenderTexture)t).colorBuffer.ToString(); }
    public static void DepthBufferOf(object t) { ((RenderTexture)t).depthBuffer.ToString(); }
    public static void TexelOffsetOf(object t) { ((RenderTexture)t).GetTexelOffset(); }
    public static void SizesOf(object t)
    {
        Texture texture = (Texture)t;
        texture.width = 4;
        texture.height = 8;
        Check.Equal(0, texture.width + texture.height, "as scripted");
    }

    // Property blocks, each built here and kept from the finalizer, whose
    // release is a case of its own.

    static MaterialPropertyBlock Block()
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        GC.SuppressFinalize(block);
        return block;
    }

    public static object UnfinalizedBlock() { return Block(); }

    public static void FloatByName() { Block().AddFloat("_X", 1f); }
    public static void FloatByID() { Block().AddFloat(7, 1f); }
    public static void VectorByName() { Block().AddVector("_V", new Vector4(1f, 2f, 3f, 4f)); }
    public static void ColorByName() { Block().AddColor("_C", new Color(1f, 0f, 0.5f, 1f)); }
    public static void MatrixByName() { Block().AddMatrix("_M", Matrix4x4.identity); }
    public static void ClearBlock() { Block().Clear(); }

    public static void Settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }

    // Made on a thread of their own, whose stack keeps none of them alive.
    public static void DropBlocks(int count)
    {
        Thread maker = new Thread(() =>
        {
            for (int i = 0; i < count; ++i)
            {
                new MaterialPropertyBlock();
                if (i % 1000 == 0)
                    GC.Collect();
            }
        });
        maker.Start();
        maker.Join();
    }

    // Line renderers

    public static void LineWidth(object l) { ((LineRenderer)l).SetWidth(0.5f, 2f); }
    public static void LineColors(object l) { ((LineRenderer)l).SetColors(new Color(1f, 0f, 0f, 1f), new Color(0f, 0f, 1f, 0.5f)); }
    public static void LineCount(object l) { ((LineRenderer)l).SetVertexCount(3); }
    public static void LinePosition(object l) { ((LineRenderer)l).SetPosition(1, new Vector3(1f, 2f, 3f)); }
}
