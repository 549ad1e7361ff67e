using System.Collections;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public enum RelativeSpace
    {
        World = 0,
        Self = 1
    }

    // A scene node's placement. Values cross to the engine through local copies.
    public class Transform : Component, IEnumerable
    {
        // Applied in double precision, as scripts have always been given it.
        static float ToRadians(float degrees)
        {
            return (float)(degrees * (double)VectorMath.RadiansPerDegree);
        }

        public Vector3 position
        {
            get { Vector3 value; INTERNAL_get_position(out value); return value; }
            set { INTERNAL_set_position(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_position(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_position(ref Vector3 value);

        public Vector3 localPosition
        {
            get { Vector3 value; INTERNAL_get_localPosition(out value); return value; }
            set { INTERNAL_set_localPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localPosition(ref Vector3 value);

        public Vector3 worldEulerAngles
        {
            get { return rotation.eulerAngles; }
            set { rotation = Quaternion.Euler(value); }
        }

        public Vector3 localEulerAngles
        {
            get { Vector3 value; INTERNAL_get_localEulerAngles(out value); return value; }
            set { INTERNAL_set_localEulerAngles(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localEulerAngles(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localEulerAngles(ref Vector3 value);

        public Vector3 rightAxis
        {
            get { return rotation * Vector3.rightUnit; }
            set { rotation = Quaternion.FromToRotation(Vector3.rightUnit, value); }
        }

        public Vector3 upAxis
        {
            get { return rotation * Vector3.upUnit; }
            set { rotation = Quaternion.FromToRotation(Vector3.upUnit, value); }
        }

        public Vector3 forwardAxis
        {
            get { return rotation * Vector3.forwardUnit; }
            set { rotation = Quaternion.LookRotation(value); }
        }

        public Quaternion rotation
        {
            get { Quaternion value; INTERNAL_get_rotation(out value); return value; }
            set { INTERNAL_set_rotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_rotation(ref Quaternion value);

        public Quaternion localRotation
        {
            get { Quaternion value; INTERNAL_get_localRotation(out value); return value; }
            set { INTERNAL_set_localRotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localRotation(ref Quaternion value);

        public Vector3 localScale
        {
            get { Vector3 value; INTERNAL_get_localScale(out value); return value; }
            set { INTERNAL_set_localScale(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localScale(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localScale(ref Vector3 value);

        public extern Transform parent
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Matrix4x4 worldToLocalMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_worldToLocalMatrix(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);

        public Matrix4x4 localToWorldMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_localToWorldMatrix(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);

        public extern Transform root { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int childCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Vector3 lossyScale
        {
            get { Vector3 value; INTERNAL_get_lossyScale(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_lossyScale(out Vector3 value);

        public void MoveBy(Vector3 translation)
        {
            MoveBy(translation, RelativeSpace.Self);
        }

        // Anything but World moves along the transform's own axes.
        public void MoveBy(Vector3 translation, RelativeSpace relativeTo)
        {
            if (relativeTo == RelativeSpace.World)
                position = position + translation;
            else
                position = position + TransformDirection(translation);
        }

        public void MoveBy(float x, float y, float z)
        {
            MoveBy(new Vector3(x, y, z), RelativeSpace.Self);
        }

        public void MoveBy(float x, float y, float z, RelativeSpace relativeTo)
        {
            MoveBy(new Vector3(x, y, z), relativeTo);
        }

        // A dead relativeTo moves along the world axes.
        public void MoveBy(Vector3 translation, Transform relativeTo)
        {
            if (relativeTo)
                position = position + relativeTo.TransformDirection(translation);
            else
                position = position + translation;
        }

        public void MoveBy(float x, float y, float z, Transform relativeTo)
        {
            MoveBy(new Vector3(x, y, z), relativeTo);
        }

        public void RotateBy(Vector3 eulerAngles)
        {
            RotateBy(eulerAngles, RelativeSpace.Self);
        }

        // Anything but Self turns about the world axes.
        public void RotateBy(Vector3 eulerAngles, RelativeSpace relativeTo)
        {
            Quaternion turn = Quaternion.Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
            if (relativeTo == RelativeSpace.Self)
            {
                localRotation = localRotation * turn;
            }
            else
            {
                Quaternion current = rotation;
                rotation = current * ((Quaternion.Inverse(current) * turn) * current);
            }
        }

        public void RotateBy(float x, float y, float z)
        {
            RotateBy(new Vector3(x, y, z), RelativeSpace.Self);
        }

        public void RotateBy(float x, float y, float z, RelativeSpace relativeTo)
        {
            RotateBy(new Vector3(x, y, z), relativeTo);
        }

        public void RotateBy(Vector3 axis, float angle)
        {
            RotateBy(axis, angle, RelativeSpace.Self);
        }

        public void RotateBy(Vector3 axis, float angle, RelativeSpace relativeTo)
        {
            if (relativeTo == RelativeSpace.Self)
                RotateAround(transform.TransformDirection(axis), ToRadians(angle));
            else
                RotateAround(axis, ToRadians(angle));
        }

        // The angle in degrees, about an axis through the point.
        public void RotateAroundPoint(Vector3 point, Vector3 axis, float angle)
        {
            Quaternion turn = Quaternion.AngleAxis(angle, axis);
            position = point + turn * (position - point);
            RotateAround(axis, ToRadians(angle));
        }

        public void LookAt(Transform target)
        {
            LookAt(target, Vector3.upUnit);
        }

        // A dead target leaves the transform as it is.
        public void LookAt(Transform target, Vector3 worldUp)
        {
            if (target)
                LookAt(target.position, worldUp);
        }

        public void LookAt(Vector3 worldPosition, Vector3 worldUp)
        {
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
        }

        public void LookAt(Vector3 worldPosition)
        {
            Vector3 worldUp = Vector3.upUnit;
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_LookAt(Transform self, ref Vector3 worldPosition, ref Vector3 worldUp);

        public Vector3 TransformDirection(Vector3 direction)
        {
            return INTERNAL_CALL_TransformDirection(this, ref direction);
        }

        public Vector3 TransformDirection(float x, float y, float z)
        {
            return TransformDirection(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_TransformDirection(Transform self, ref Vector3 direction);

        public Vector3 InverseTransformDirection(Vector3 direction)
        {
            return INTERNAL_CALL_InverseTransformDirection(this, ref direction);
        }

        public Vector3 InverseTransformDirection(float x, float y, float z)
        {
            return InverseTransformDirection(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_InverseTransformDirection(Transform self, ref Vector3 direction);

        public Vector3 TransformPoint(Vector3 point)
        {
            return INTERNAL_CALL_TransformPoint(this, ref point);
        }

        public Vector3 TransformPoint(float x, float y, float z)
        {
            return TransformPoint(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_TransformPoint(Transform self, ref Vector3 point);

        public Vector3 InverseTransformPoint(Vector3 point)
        {
            return INTERNAL_CALL_InverseTransformPoint(this, ref point);
        }

        public Vector3 InverseTransformPoint(float x, float y, float z)
        {
            return InverseTransformPoint(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_InverseTransformPoint(Transform self, ref Vector3 point);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DetachChildren();

        // A path of names below this transform ("a/b"); never above it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform Find(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsChildOf(Transform parent);

        public Transform FindChildNamed(string name)
        {
            return Find(name);
        }

        public IEnumerator GetEnumerator()
        {
            return new ChildEnumerator(this);
        }

        // The angle in radians.
        public void RotateAround(Vector3 axis, float angle)
        {
            INTERNAL_CALL_RotateAround(this, ref axis, angle);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RotateAround(Transform self, ref Vector3 axis, float angle);

        public void RotateAroundLocal(Vector3 axis, float angle)
        {
            INTERNAL_CALL_RotateAroundLocal(this, ref axis, angle);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RotateAroundLocal(Transform self, ref Vector3 axis, float angle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform GetChild(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetChildCount();

        // Reads the count at every step, so children added or removed during
        // a walk change how far it goes.
        sealed class ChildEnumerator : IEnumerator
        {
            Transform m_Outer;
            int m_CurrentIndex = -1;

            internal ChildEnumerator(Transform outer)
            {
                m_Outer = outer;
            }

            public object Current
            {
                get { return m_Outer.GetChild(m_CurrentIndex); }
            }

            public bool MoveNext()
            {
                return ++m_CurrentIndex < m_Outer.childCount;
            }

            public void Reset()
            {
                m_CurrentIndex = -1;
            }
        }

        // The class's declared shape ends with this empty method; nothing calls it.
        void EndOfMembers() {}
    }
}
