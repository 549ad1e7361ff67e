using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The platform's calendar units, as bits.
    [Flags]
    public enum CalendarUnit
    {
        Era = 2,
        Year = 4,
        Month = 8,
        Day = 16,
        Hour = 32,
        Minute = 64,
        Second = 128,
        Week = 256,
        Weekday = 512,
        WeekdayOrdinal = 1024,
        Quarter = 2048
    }

    public enum CalendarIdentifier
    {
        GregorianCalendar = 0,
        BuddhistCalendar = 1,
        ChineseCalendar = 2,
        HebrewCalendar = 3,
        IslamicCalendar = 4,
        IslamicCivilCalendar = 5,
        JapaneseCalendar = 6,
        RepublicOfChinaCalendar = 7,
        PersianCalendar = 8,
        IndianCalendar = 9,
        ISO8601Calendar = 10
    }

    [Flags]
    public enum RemoteNotificationType
    {
        None = 0,
        Badge = 1,
        Sound = 2,
        Alert = 4
    }

    // A notification the script builds, then schedules, presents or cancels.
    // Texts read null while unset.
    public sealed class LocalNotification
    {
        // The native record, owned until the finalizer releases it.
#pragma warning disable 169
        IntPtr notificationWrapper;
#pragma warning restore 169

        static readonly long s_Ticks2001 = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks;

        public LocalNotification()
        {
            InitWrapper();
        }

        ~LocalNotification()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        // Read as universal time; written from any kind.
        public DateTime fireDate
        {
            get { return new DateTime((long)(GetFireDate() * 10000000) + s_Ticks2001); }
            set { SetFireDate((value.ToUniversalTime().Ticks - s_Ticks2001) / 10000000.0); }
        }

        // Seconds since 2001-01-01 00:00:00 UTC.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern double GetFireDate();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetFireDate(double seconds);

        public extern string timeZone { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern CalendarUnit repeatInterval { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // A calendar the device cannot make is ignored.
        public extern CalendarIdentifier repeatCalendar { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertBody { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertAction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool hasAction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertLaunchImage { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int applicationIconBadgeNumber { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string soundName { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern string defaultSoundName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // String keys; values strings, numbers, dates, byte lists, lists and
        // dictionaries of them. Anything else raises MirunException.
        public extern IDictionary userInfo { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // A push notification the app received. Texts read "" when the payload had none.
    public sealed class RemoteNotification
    {
#pragma warning disable 169
        IntPtr notificationWrapper;
#pragma warning restore 169

        RemoteNotification()
        {
        }

        ~RemoteNotification()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        public extern string alertBody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasAction { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int applicationIconBadgeNumber { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string soundName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Null when the payload had nothing besides "aps".
        public extern IDictionary userInfo { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // The notifications the app received while it ran, and the device's
    // scheduling and push registration. Each notification handed out owns a
    // copy of its record.
    public sealed class NotificationServices
    {
        public static extern int localNotificationCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // An index outside the received list raises MirunException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern LocalNotification GetLocalNotification(int index);

        public static LocalNotification[] localNotifications
        {
            get
            {
                int count = localNotificationCount;
                LocalNotification[] notifications = new LocalNotification[count];
                for (int i = 0; i < count; ++i)
                    notifications[i] = GetLocalNotification(i);
                return notifications;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ScheduleLocalNotification(LocalNotification notification);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PresentLocalNotificationNow(LocalNotification notification);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelLocalNotification(LocalNotification notification);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelAllLocalNotifications();

        public static extern LocalNotification[] scheduledLocalNotifications { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int remoteNotificationCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RemoteNotification GetRemoteNotification(int index);

        public static RemoteNotification[] remoteNotifications
        {
            get
            {
                int count = remoteNotificationCount;
                RemoteNotification[] notifications = new RemoteNotification[count];
                for (int i = 0; i < count; ++i)
                    notifications[i] = GetRemoteNotification(i);
                return notifications;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLocalNotifications();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearRemoteNotifications();

        // Forgets the earlier token and error first.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterForRemoteNotificationTypes(RemoteNotificationType notificationTypes);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnregisterForRemoteNotifications();

        public static extern RemoteNotificationType enabledRemoteNotificationTypes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Null until the device was given a token.
        public static extern byte[] deviceToken { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Null while registration has not failed.
        public static extern string registrationError { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
