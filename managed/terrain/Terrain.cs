using System.Collections;

namespace MirunEngine
{
    // Puts a terrain asset into the scene and draws it, through one set of
    // renderers per camera that looks at it. The engine calls CullAllTerrains
    // from each camera's cull and sends the asset's changes as messages.
    public sealed class Terrain : MonoBehaviour
    {
        // Sets not looked up for longer than this many rendered frames go.
        const int IdleFrames = 100;
        const float SmallestDistance = 0.001f;
        const int DrawHeightmap = 1;
        const int DrawTrees = 2;
        const int DrawDetails = 4;
        // The lights the trees are drawn with.
        const LightType TreeLightType = (LightType)1;

        TerrainData m_TerrainData;
        Terrain m_LeftNeighbour;
        Terrain m_RightNeighbour;
        Terrain m_BottomNeighbour;
        Terrain m_TopNeighbour;
        ArrayList m_CameraRenderers = new ArrayList();
        float m_TreeDrawDistance = 5000f;
        float m_TreeMeshDistance = 50f;
        float m_TreeFadeLength = 5f;
        int m_MaxMeshTrees = 50;
        float m_DetailDrawDistance = 80f;
        float m_DetailDensity = 1f;
        float m_PixelErrorLimit = 5f;
        float m_BasemapDistance = 1000f;
        int m_HeightmapLodLimit = 0;
        bool m_CastsShadows = true;
        int m_LightmapIndex = -1;
        int m_LightmapSize = 1024;
        bool m_DrawTreesAndDetails = true;
        Vector3 m_LastKnownPosition = new Vector3(0f, 0f, 0f);
        int m_RenderParts = DrawHeightmap | DrawTrees | DrawDetails;
        int m_PendingChanges = 0;
        // What the first pass of a cull found, for its later passes: the
        // cull's number, this terrain's layer then, its set (or null) and
        // the camera's height-map renderer among all its sets (or null).
        int m_CullNumber;
        int m_CulledLayer;
        TerrainCameraRenderers m_CulledRenderers;
        TerrainRenderer m_CulledTerrainRenderer;
        // A component's game object and transform never change: read once,
        // for culls, where an enabled terrain is known to be alive.
        GameObject m_Holder;
        Transform m_Transform;

        static ArrayList s_EnabledTerrains = new ArrayList();
        static ArrayList s_CulledTerrains = new ArrayList();
        static Terrain s_LastEnabledTerrain;
        static int s_CullNumber;
        // The tree lights of one layer, fetched once a cull.
        static Light[] s_CullLights;
        static int s_CullLightsLayer;
        static int s_CullLightsNumber;

        public Terrain() {}

        public static Terrain lastEnabledTerrain { get { return s_LastEnabledTerrain; } }

        // Set without registering with the asset: OnEnable does that.
        public TerrainData terrainData { get { return m_TerrainData; } set { m_TerrainData = value; } }
        public float treeDrawDistance { get { return m_TreeDrawDistance; } set { m_TreeDrawDistance = value; } }
        public float treeMeshDistance { get { return m_TreeMeshDistance; } set { m_TreeMeshDistance = value; } }
        public float treeFadeLength { get { return m_TreeFadeLength; } set { m_TreeFadeLength = value; } }
        public int maxMeshTrees { get { return m_MaxMeshTrees; } set { m_MaxMeshTrees = value; } }
        public float detailDrawDistance { get { return m_DetailDrawDistance; } set { m_DetailDrawDistance = value; } }

        public float detailDensity
        {
            get { return m_DetailDensity; }
            set
            {
                float density = Mathf.Clamp(value, 0f, 1f);
                if (density == m_DetailDensity)
                    return;
                m_DetailDensity = density;
                foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
                    renderers.detailRenderer.ReloadAllDetails();
            }
        }

        public float pixelErrorLimit { get { return m_PixelErrorLimit; } set { m_PixelErrorLimit = value; } }
        public int heightmapLodLimit { get { return m_HeightmapLodLimit; } set { m_HeightmapLodLimit = value; } }
        public float basemapDistance { get { return m_BasemapDistance; } set { m_BasemapDistance = value; } }
        public float splatFadeDistance { get { return m_BasemapDistance; } set { m_BasemapDistance = value; } }
        public int lightmapIndex { get { return m_LightmapIndex; } set { SetLightmapIndex(value); } }

        public int lightmapSize
        {
            get { return m_LightmapSize; }
            set
            {
                m_LightmapSize = value > 0 ? value : 1;
                foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
                    renderers.terrainRenderer.SetLightmapSize(m_LightmapSize);
            }
        }

        public bool castsShadows { get { return m_CastsShadows; } set { m_CastsShadows = value; } }
        public bool drawTreesAndDetails { get { return m_DrawTreesAndDetails; } set { m_DrawTreesAndDetails = value; } }
        // Bits: 1 the height map, 2 trees, 4 detail objects.
        public int renderParts { get { return m_RenderParts; } set { m_RenderParts = value; } }

        bool Draws(int part) { return (m_RenderParts & part) != 0; }

        // Compared in double precision, so a NaN distance draws nothing.
        static bool Reaches(float distance) { return (double)distance > SmallestDistance; }

        static bool OnLayer(int cullingMask, int layer) { return (cullingMask & (1 << (layer & 31))) != 0; }

        // What one cull reads of the engine once: the current camera, its own
        // culling mask and the rendered frame stay the same throughout.
        struct CullingCamera
        {
            public Camera camera;
            public int cullingMask;
            public int frame;

            public static CullingCamera Current()
            {
                CullingCamera current;
                current.camera = Camera.current;
                // Without a current camera no terrain is on its layers.
                current.cullingMask = ReferenceEquals(current.camera, null) ? 0 : current.camera.cullingMask;
                current.frame = Time.renderedFrameCount;
                return current;
            }
        }

        // The engine's entry from the cull of the current camera: each pass
        // finishes for every terrain before the next begins, so neighbours
        // have chosen their patches before borders are stitched. No script
        // runs during a cull, so a terrain's layer and set found in the
        // first pass hold for the others.
        public static void CullAllTerrains(int cullingMask)
        {
            CullingCamera current = CullingCamera.Current();
            ++s_CullNumber;
            s_CulledTerrains.Clear();
            int enabledCount = s_EnabledTerrains.Count;
            for (int i = 0; i < enabledCount; i++)
            {
                Terrain terrain = (Terrain)s_EnabledTerrains[i];
                if (ReferenceEquals(terrain.m_Holder, null))
                {
                    terrain.m_Holder = terrain.gameObject;
                    terrain.m_Transform = terrain.transform;
                }
                GameObject holder = terrain.m_Holder;
                int layer = holder.layer;
                if (!OnLayer(cullingMask, layer))
                    continue;
                s_CulledTerrains.Add(terrain);
                terrain.m_CullNumber = s_CullNumber;
                terrain.m_CulledLayer = layer;
                terrain.m_CulledRenderers = null;
                terrain.ChooseLevelOfDetail(current, holder, layer);
                // The set just found is the camera's first, as the lookup
                // would find it; the lookup is needed only without one.
                terrain.m_CulledTerrainRenderer = terrain.m_CulledRenderers != null
                    ? terrain.m_CulledRenderers.terrainRenderer
                    : terrain.TerrainRendererFor(current, layer);
            }

            int culledCount = s_CulledTerrains.Count;
            for (int i = 0; i < culledCount; i++)
                ((Terrain)s_CulledTerrains[i]).LinkNeighbours(current);
            for (int i = 0; i < culledCount; i++)
            {
                Terrain terrain = (Terrain)s_CulledTerrains[i];
                TerrainRenderer renderer = terrain.m_CulledTerrainRenderer;
                if (renderer != null && terrain.Draws(DrawHeightmap))
                    renderer.RenderStep2();
            }
            for (int i = 0; i < culledCount; i++)
                ((Terrain)s_CulledTerrains[i]).Draw(current);
            s_CullLights = null;
        }

        void ChooseLevelOfDetail(CullingCamera current, GameObject holder, int layer)
        {
            Vector3 position = m_Transform.position;
            if (position != m_LastKnownPosition)
            {
                m_LastKnownPosition = position;
                ReleaseAllRenderers();
            }
            ReleaseStaleRenderers(current.frame, current.camera);
            FlushPendingChanges();
            TerrainCameraRenderers renderers = RenderersFor(current, holder, layer);
            m_CulledRenderers = renderers;
            if (renderers == null)
                return;
            m_TerrainData.RecalculateBasemapIfDirty();
            if (Draws(DrawHeightmap))
            {
                float basemapDistance = m_RenderParts == DrawHeightmap ? float.PositiveInfinity : m_BasemapDistance;
                renderers.terrainRenderer.RenderStep1(renderers.camera, m_HeightmapLodLimit, m_PixelErrorLimit, basemapDistance, layer);
            }
        }

        void LinkNeighbours(CullingCamera current)
        {
            TerrainRenderer renderer = m_CulledTerrainRenderer;
            if (renderer == null || !Draws(DrawHeightmap))
                return;
            renderer.SetNeighbors(NeighbourRenderer(m_LeftNeighbour, current), NeighbourRenderer(m_TopNeighbour, current),
                NeighbourRenderer(m_RightNeighbour, current), NeighbourRenderer(m_BottomNeighbour, current));
        }

        // A neighbour culled in this cull is alive and its renderer known;
        // any other is asked of the engine.
        static TerrainRenderer NeighbourRenderer(Terrain neighbour, CullingCamera current)
        {
            if (ReferenceEquals(neighbour, null))
                return null;
            if (neighbour.m_CullNumber == s_CullNumber)
                return neighbour.m_CulledTerrainRenderer;
            return neighbour != null ? neighbour.TerrainRendererFor(current, neighbour.gameObject.layer) : null;
        }

        void Draw(CullingCamera current)
        {
            TerrainCameraRenderers renderers = m_CulledRenderers;
            if (renderers == null)
                return;
            int layer = m_CulledLayer;
            if (Draws(DrawHeightmap))
                renderers.terrainRenderer.RenderStep3(renderers.camera, layer, m_CastsShadows);
            if (Draws(DrawDetails) && m_DrawTreesAndDetails && Reaches(m_DetailDrawDistance))
                renderers.detailRenderer.Render(renderers.camera, m_DetailDrawDistance, layer, m_DetailDensity);
            if (Draws(DrawTrees) && m_DrawTreesAndDetails && Reaches(m_TreeDrawDistance))
                renderers.treeRenderer.Render(renderers.camera, TreeLights(layer), m_TreeMeshDistance, m_TreeDrawDistance, m_TreeFadeLength, m_MaxMeshTrees, layer);
        }

        static Light[] TreeLights(int layer)
        {
            if (s_CullLightsNumber != s_CullNumber || s_CullLightsLayer != layer)
            {
                s_CullLights = Light.GetLights(TreeLightType, layer);
                s_CullLightsLayer = layer;
                s_CullLightsNumber = s_CullNumber;
            }
            return s_CullLights;
        }

        public static void CullAllTerrainsShadowCaster(Light light)
        {
            foreach (Terrain terrain in s_EnabledTerrains)
            {
                TerrainCameraRenderers renderers = terrain.CurrentCameraRenderers();
                if (renderers == null || !terrain.Draws(DrawTrees) || !terrain.m_DrawTreesAndDetails || !Reaches(terrain.m_TreeDrawDistance))
                    continue;
                renderers.treeRenderer.RenderShadowCasters(light, renderers.camera,
                    Mathf.Min(terrain.m_TreeMeshDistance, terrain.m_TreeDrawDistance), terrain.m_MaxMeshTrees, terrain.gameObject.layer);
            }
        }

        // The current camera's set, made on its first lookup; null when the
        // camera does not see the terrain or the terrain has no asset.
        public TerrainCameraRenderers CurrentCameraRenderers()
        {
            GameObject holder = gameObject;
            return RenderersFor(CullingCamera.Current(), holder, holder.layer);
        }

        // Looked up several times per cull: walked by index, without an
        // enumerator.
        TerrainCameraRenderers RenderersFor(CullingCamera current, GameObject holder, int layer)
        {
            Camera camera = current.camera;
            if (!OnLayer(current.cullingMask, layer) || !camera.IsFiltered(holder))
                return null;
            int count = m_CameraRenderers.Count;
            for (int i = 0; i < count; i++)
            {
                TerrainCameraRenderers renderers = (TerrainCameraRenderers)m_CameraRenderers[i];
                if (!ObjectIdentity.Same(renderers.camera, camera))
                    continue;
                TerrainData drawn = renderers.terrainRenderer.terrainData;
                if (drawn == null)
                {
                    ReleaseAllRenderers();
                    break;
                }
                // The set's asset is alive, so when it is the terrain's own
                // twin the terrain still has its asset without asking.
                if (!ReferenceEquals(drawn, m_TerrainData) && m_TerrainData == null)
                    break;
                renderers.lastUsedFrame = current.frame;
                return renderers;
            }
            // Sets left over from an asset taken away would draw without one.
            if (m_TerrainData == null)
            {
                if (m_CameraRenderers.Count > 0)
                    ReleaseAllRenderers();
                return null;
            }
            Vector3 position = WorldPosition();
            TerrainCameraRenderers made = new TerrainCameraRenderers();
            made.camera = camera;
            made.terrainRenderer = new TerrainRenderer(holder.ReadInstanceID(), m_TerrainData, position, m_LightmapIndex);
            made.terrainRenderer.SetLightmapSize(m_LightmapSize);
            made.treeRenderer = new TreeRenderer(m_TerrainData, position, m_LightmapIndex);
            made.detailRenderer = new DetailRenderer(m_TerrainData, position, m_LightmapIndex);
            made.lastUsedFrame = current.frame;
            m_CameraRenderers.Add(made);
            return made;
        }

        // Never makes a set, and leaves the set's last use as it was.
        public TerrainRenderer CurrentCameraTerrainRenderer()
        {
            return TerrainRendererFor(CullingCamera.Current(), gameObject.layer);
        }

        TerrainRenderer TerrainRendererFor(CullingCamera current, int layer)
        {
            if (!OnLayer(current.cullingMask, layer))
                return null;
            int count = m_CameraRenderers.Count;
            for (int i = 0; i < count; i++)
            {
                TerrainCameraRenderers renderers = (TerrainCameraRenderers)m_CameraRenderers[i];
                if (ObjectIdentity.Same(renderers.camera, current.camera))
                    return renderers.terrainRenderer;
            }
            return null;
        }

        static void Release(TerrainCameraRenderers renderers)
        {
            renderers.treeRenderer.Cleanup();
            renderers.terrainRenderer.Dispose();
            renderers.detailRenderer.Dispose();
        }

        public void ReleaseAllRenderers()
        {
            foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
                Release(renderers);
            m_CameraRenderers = new ArrayList();
        }

        // Sets of destroyed cameras, and of cameras idle too long (or whose
        // frame count went back).
        public void ReleaseStaleRenderers()
        {
            ReleaseStaleRenderers(Time.renderedFrameCount, null);
        }

        // The camera now culling, when there is one, is alive without asking.
        void ReleaseStaleRenderers(int frame, Camera cullingCamera)
        {
            for (int i = m_CameraRenderers.Count - 1; i >= 0; i--)
            {
                TerrainCameraRenderers renderers = (TerrainCameraRenderers)m_CameraRenderers[i];
                int idle = frame - renderers.lastUsedFrame;
                bool cameraGone = (ReferenceEquals(cullingCamera, null) || !ReferenceEquals(renderers.camera, cullingCamera)) && renderers.camera == null;
                if (idle > IdleFrames || idle < 0 || cameraGone)
                {
                    Release(renderers);
                    m_CameraRenderers.RemoveAt(i);
                }
            }
        }

        void OnTerrainChanged(TerrainChangedFlags flags)
        {
            if ((flags & TerrainChangedFlags.DetailLayers) != 0)
                foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
                    renderers.detailRenderer.ReloadDirtyDetails();
            if ((flags & TerrainChangedFlags.Prototypes) != 0)
                ReleaseAllRenderers();
            else
                m_PendingChanges |= (int)flags;
        }

        // Each kind of reload walks every set before the next begins.
        public void FlushPendingChanges()
        {
            int changes = m_PendingChanges;
            bool heights = (changes & (int)TerrainChangedFlags.Heights) != 0;
            if ((changes & (int)TerrainChangedFlags.DelayedHeights) != 0)
                foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
                    renderers.terrainRenderer.ReloadPrecomputedError();
            if (heights || (changes & (int)TerrainChangedFlags.TreeInstances) != 0)
                foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
                    renderers.treeRenderer.ReloadTrees();
            if (heights)
            {
                foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
                    renderers.detailRenderer.ReloadAllDetails();
                foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
                    renderers.terrainRenderer.ReloadAll();
            }
            m_PendingChanges = 0;
        }

        // Finishes a series of SetHeightsDelayLOD writes.
        public void ApplyDeferredHeightChanges()
        {
            if (m_TerrainData.ComputeDelayedLod().Length == 0)
                return;
            m_TerrainData.RecalculateTreePositions();
            foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
            {
                renderers.terrainRenderer.ReloadPrecomputedError();
                renderers.terrainRenderer.ReloadBounds();
                renderers.detailRenderer.ReloadAllDetails();
            }
        }

        public void PlantTree(TreeInstance instance)
        {
            bool hadTrees = m_TerrainData.HasTreeInstances();
            m_TerrainData.AddTree(ref instance);
            foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
            {
                if (hadTrees)
                {
                    renderers.treeRenderer.InjectTree(ref instance);
                    continue;
                }
                // The first tree of an empty terrain needs a fresh renderer.
                renderers.treeRenderer.Cleanup();
                renderers.treeRenderer = new TreeRenderer(m_TerrainData, WorldPosition(), m_LightmapIndex);
            }
        }

        public void RemoveTreesInCircle(Vector2 position, float radius, int prototypeIndex)
        {
            if (m_TerrainData.RemoveTrees(position, radius, prototypeIndex) == 0)
                return;
            Vector3 centre = new Vector3(position.x, position.y, 0f);
            foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
                renderers.treeRenderer.RemoveTrees(centre, radius, prototypeIndex);
        }

        // Relative to the terrain's own position: its height is not added.
        public float HeightAtWorldPosition(Vector3 worldPosition)
        {
            Vector3 local = worldPosition - WorldPosition();
            Vector3 size = m_TerrainData.size;
            return m_TerrainData.GetInterpolatedHeight(local.x / size.x, local.z / size.z);
        }

        void OnEnable()
        {
            if (m_TerrainData)
                m_TerrainData.AddUser(gameObject);
            s_LastEnabledTerrain = this;
            if (!s_EnabledTerrains.Contains(this))
                s_EnabledTerrains.Add(this);
        }

        void OnDisable()
        {
            s_EnabledTerrains.Remove(this);
            if (s_LastEnabledTerrain == this)
                s_LastEnabledTerrain = null;
            if (m_TerrainData)
                m_TerrainData.RemoveUser(gameObject);
            ReleaseAllRenderers();
        }

        // Over a copy: the list changes as terrains are disabled and enabled.
        public static void ReattachAllTerrainData()
        {
            foreach (Terrain terrain in new ArrayList(s_EnabledTerrains))
            {
                if (terrain.m_TerrainData == null)
                {
                    terrain.OnDisable();
                }
                else if (!terrain.m_TerrainData.HasUser(terrain.gameObject))
                {
                    terrain.OnDisable();
                    terrain.OnEnable();
                }
            }
        }

        public void SetNeighbourTerrains(Terrain left, Terrain top, Terrain right, Terrain bottom)
        {
            m_LeftNeighbour = left;
            m_TopNeighbour = top;
            m_RightNeighbour = right;
            m_BottomNeighbour = bottom;
        }

        public void SetLightmapIndex(int index)
        {
            m_LightmapIndex = index;
            foreach (TerrainCameraRenderers renderers in m_CameraRenderers)
            {
                renderers.terrainRenderer.lightmapIndex = index;
                renderers.treeRenderer.lightmapIndex = index;
                renderers.detailRenderer.lightmapIndex = index;
            }
        }

        // After an additive load appended its lightmaps behind the offset
        // already there; a terrain without a lightmap keeps none.
        void ShiftLightmapIndex(int offset)
        {
            if (m_LightmapIndex != -1)
                m_LightmapIndex += offset;
        }

        public static void SetLightmapIndexForAll(int index)
        {
            foreach (Terrain terrain in s_EnabledTerrains)
                terrain.SetLightmapIndex(index);
        }

        public Vector3 WorldPosition()
        {
            return transform.position;
        }

        // A static game object drawing the asset, with a collider on it.
        public static GameObject CreateTerrainObject(TerrainData assignTerrain)
        {
            GameObject made = new GameObject("Terrain", typeof(Terrain), typeof(TerrainCollider));
            made.isStatic = true;
            TerrainCollider collider = (TerrainCollider)made.GetComponent(typeof(TerrainCollider));
            collider.terrainData = assignTerrain;
            Terrain terrain = (Terrain)made.GetComponent(typeof(Terrain));
            terrain.m_TerrainData = assignTerrain;
            terrain.OnEnable();
            return made;
        }
    }
}
