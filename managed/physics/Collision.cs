using System.Collections;

namespace MirunEngine
{
    // The other party of a contact, as the receiver sees it; filled by the
    // engine without running a constructor.
    public class Collision : IEnumerable
    {
        Vector3 m_RelativeVelocity;
        Rigidbody m_Rigidbody;
        Collider m_Collider;
        ContactPoint[] m_Contacts;

        public Vector3 relativeVelocity { get { return m_RelativeVelocity; } }
        public Vector3 relativeVelocityAlias { get { return m_RelativeVelocity; } }
        public Vector3 zeroVector { get { return new Vector3(0.0f, 0.0f, 0.0f); } }
        public Rigidbody rigidbody { get { return m_Rigidbody; } }
        public Collider collider { get { return m_Collider; } }
        public ContactPoint[] contacts { get { return m_Contacts; } }

        // A party with a body is known by its body; the collider is not tested.
        public Transform transform
        {
            get { return m_Rigidbody != null ? m_Rigidbody.transform : m_Collider.transform; }
        }

        public GameObject gameObject
        {
            get { return m_Rigidbody != null ? m_Rigidbody.gameObject : m_Collider.gameObject; }
        }

        public Component otherComponent
        {
            get
            {
                if (m_Rigidbody != null)
                    return m_Rigidbody;
                return m_Collider;
            }
        }

        public virtual IEnumerator GetEnumerator()
        {
            return m_Contacts.GetEnumerator();
        }
    }
}
