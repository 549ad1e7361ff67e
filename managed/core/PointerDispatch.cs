namespace MirunEngine
{
    // A hit record of a pointer dispatcher as the shared pass reads and writes
    // it: what was hit, and through which camera.
    internal interface IPointerHitRecord
    {
        GameObject hitTarget { get; }
        Camera hitCamera { get; }
        void Become(GameObject target, Camera camera);
    }

    // The names one dispatcher sends its seven messages under.
    internal sealed class PointerMessages
    {
        public readonly string press;
        public readonly string hold;
        public readonly string activate;
        public readonly string release;
        public readonly string leave;
        public readonly string arrive;
        public readonly string hover;

        public PointerMessages(string press, string hold, string activate, string release, string leave, string arrive,
                               string hover)
        {
            this.press = press;
            this.hold = hold;
            this.activate = activate;
            this.release = release;
            this.leave = leave;
            this.arrive = arrive;
            this.hover = hover;
        }
    }

    // The pass both pointer dispatchers run, each on its own records and
    // under its own message names. Slot 0 follows GUI elements, slot 1 the
    // physics objects under the pointer.
    internal static class PointerDispatch
    {
        internal const int SlotCount = 2;
        // Layer 2 is the one ray casts never see.
        const int IgnoreRaycastLayerBit = 4;
        const int PointerButton = 0;

        internal static bool IsLive(GameObject target, Camera camera)
        {
            return ObjectIdentity.Exists(target) && ObjectIdentity.Exists(camera);
        }

        // The engine's ==: a destroyed object equals null.
        internal static bool SameHit(GameObject target, Camera camera, GameObject otherTarget, Camera otherCamera)
        {
            return ObjectIdentity.Same(target, otherTarget) && ObjectIdentity.Same(camera, otherCamera);
        }

        internal static void Send(GameObject target, string message)
        {
            target.SendMessage(message, null, SendMessageOptions.DontRequireReceiver);
        }

        internal static void Pass<THit>(THit[] lastHits, THit[] pressedHits, PointerMessages messages)
            where THit : struct, IPointerHitRecord
        {
            // The current hits of slots 0 and 1, held in locals rather than a
            // fresh array: a pass then allocates nothing of its own.
            THit guiHit = default(THit);
            THit physicsHit = default(THit);
            Vector3 pointer = Input.mousePosition;
            Camera[] cameras = Camera.allCameras;
            // The GUI took this pointer event: nothing is under the pointer for the scene.
            if (!GUIUtility.GetMouseUsed())
                FindHits(ref guiHit, ref physicsHit, pointer, cameras);
            // Slot 0's phases, then slot 1's.
            ButtonPhase(messages, guiHit, ref pressedHits[0]);
            HoverPhase(messages, guiHit, ref lastHits[0]);
            ButtonPhase(messages, physicsHit, ref pressedHits[1]);
            HoverPhase(messages, physicsHit, ref lastHits[1]);
        }

        // In each slot the last camera that found something wins; a camera
        // that paints its whole background covers the physics hits of the
        // cameras before it.
        static void FindHits<THit>(ref THit guiHit, ref THit physicsHit, Vector3 pointer, Camera[] cameras)
            where THit : struct, IPointerHitRecord
        {
            foreach (Camera camera in cameras)
            {
                if (!camera.pixelRect.Contains(pointer))
                    continue;
                GUILayer layer = (GUILayer)camera.GetComponent(typeof(GUILayer));
                if (ObjectIdentity.Exists(layer))
                {
                    GUIElement element = layer.HitTest(pointer);
                    if (ObjectIdentity.Exists(element))
                        guiHit.Become(element.gameObject, camera);
                }
                float far = camera.farClipPlane;
                RaycastHit hit;
                if (far > 0f &&
                    Physics.Raycast(camera.ScreenPointToRay(pointer), out hit, far, camera.cullingMask & ~IgnoreRaycastLayerBit))
                {
                    physicsHit.Become(HitObject(hit), camera);
                    continue;
                }
                CameraClearFlags clear = camera.clearFlags;
                if (clear == CameraClearFlags.Skybox || clear == CameraClearFlags.SolidColor)
                    physicsHit = default(THit);
            }
        }

        // A collider on a body stands for the body.
        static GameObject HitObject(RaycastHit hit)
        {
            Rigidbody body = hit.rigidbody;
            return ObjectIdentity.Exists(body) ? body.gameObject : hit.collider.gameObject;
        }

        static bool IsLive<THit>(THit hit) where THit : struct, IPointerHitRecord
        {
            return IsLive(hit.hitTarget, hit.hitCamera);
        }

        static bool SameHit<THit>(THit a, THit b) where THit : struct, IPointerHitRecord
        {
            return SameHit(a.hitTarget, a.hitCamera, b.hitTarget, b.hitCamera);
        }

        // A press over nothing live keeps the old pressed entry; a dead
        // pressed entry gets nothing and stays until a live press replaces it.
        static void ButtonPhase<THit>(PointerMessages messages, THit current, ref THit pressed)
            where THit : struct, IPointerHitRecord
        {
            if (Input.GetMouseButtonDown(PointerButton))
            {
                if (IsLive(current))
                {
                    pressed = current;
                    Send(current.hitTarget, messages.press);
                }
            }
            else if (!Input.GetMouseButton(PointerButton))
            {
                if (IsLive(pressed))
                {
                    if (SameHit(current, pressed))
                        Send(pressed.hitTarget, messages.activate);
                    Send(pressed.hitTarget, messages.release);
                    pressed = default(THit);
                }
            }
            else if (IsLive(pressed))
            {
                Send(pressed.hitTarget, messages.hold);
            }
        }

        static void HoverPhase<THit>(PointerMessages messages, THit current, ref THit last)
            where THit : struct, IPointerHitRecord
        {
            if (SameHit(current, last))
            {
                if (IsLive(current))
                    Send(current.hitTarget, messages.hover);
            }
            else
            {
                if (IsLive(last))
                    Send(last.hitTarget, messages.leave);
                if (IsLive(current))
                {
                    Send(current.hitTarget, messages.arrive);
                    Send(current.hitTarget, messages.hover);
                }
            }
            last = current;
        }
    }
}
