using System;
using System.Collections;
using System.Reflection;
using MirunEngine;

// Notifications from C#; the test plays the device's notification services.
static class NotificationCases
{
    static void Destroy(object notification)
    {
        notification.GetType().GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(notification, null);
    }

    public static void ReceivedLists()
    {
        Check.Equal(2, NotificationServices.localNotificationCount, "local count");
        Check.Throws<MirunException>(() => NotificationServices.GetLocalNotification(2), "the count as index");
        Check.Throws<MirunException>(() => NotificationServices.GetLocalNotification(-1), "a negative index");
        Check.Throws<MirunException>(() => NotificationServices.GetRemoteNotification(1), "past the remote list");
        LocalNotification[] received = NotificationServices.localNotifications;
        Check.Equal("first", received[0].alertBody, "a copy of the first");
        Check.Equal("second", received[1].alertBody, "a copy of the second");
        received[0].alertBody = "changed";
        Check.Equal("first", NotificationServices.GetLocalNotification(0).alertBody, "copies are the script's own");

        RemoteNotification remote = NotificationServices.remoteNotifications[0];
        Check.Equal("Hi", remote.alertBody, "remote body");
        Check.That(remote.hasAction, "remote action");
        Check.Equal(3, remote.applicationIconBadgeNumber, "badge");
        Check.Equal("", remote.soundName, "no sound is empty");
        Check.That(remote.userInfo == null, "no user info is null");

        NotificationServices.ClearLocalNotifications();
        NotificationServices.ClearRemoteNotifications();
        Check.Equal(0, NotificationServices.localNotificationCount, "cleared");
        Check.Equal(0, NotificationServices.remoteNotifications.Length, "cleared remote");
    }

    public static void LocalFields()
    {
        LocalNotification notification = new LocalNotification();
        Check.That(notification.alertBody == null, "a body never set is null");
        notification.alertBody = "Wake";
        notification.alertAction = "Open";
        notification.soundName = "bell";
        notification.alertLaunchImage = "launch.png";
        notification.timeZone = "Europe/Oslo";
        Check.Equal("Wake", notification.alertBody, "body");
        Check.Equal("Open", notification.alertAction, "action");
        Check.Equal("bell", notification.soundName, "sound");
        Check.Equal("launch.png", notification.alertLaunchImage, "image");
        Check.Equal("Europe/Oslo", notification.timeZone, "zone");
        notification.alertBody = null;
        Check.That(notification.alertBody == null, "null clears");
        LocalNotification other = new LocalNotification();
        other.alertBody = "Sleep";
        notification.alertBody = "Wake";
        for (int i = 0; i < 2; ++i)
        {
            Check.Equal("Sleep", other.alertBody, "the other body, read in turn");
            Check.Equal("Wake", notification.alertBody, "the body, read in turn");
            GC.Collect();
        }
        other.alertBody = "Wake";
        Check.Equal("Wake", other.alertBody, "an equal text of another record");
        other.alertBody = "Wakes";
        Check.Equal("Wakes", other.alertBody, "a longer text");
        other.alertBody = "Woken";
        Check.Equal("Woken", other.alertBody, "a text of the same length");
        other.alertBody = "";
        Check.Equal("", other.alertBody, "an empty text");
        other.alertBody = null;
        Check.That(other.alertBody == null, "none after an empty text");
        string longText = new string('w', 70);
        other.alertBody = longText;
        Check.Equal(longText, other.alertBody, "a text too long to compare inline");
        Check.Equal(longText, other.alertBody, "the long text read again");
        other.alertBody = longText.Substring(0, 69) + "x";
        Check.Equal(longText.Substring(0, 69) + "x", other.alertBody, "a long text changed at its end");
        notification.hasAction = true;
        notification.applicationIconBadgeNumber = 4;
        notification.repeatInterval = CalendarUnit.Day;
        notification.repeatCalendar = CalendarIdentifier.JapaneseCalendar;
        Check.That(notification.hasAction, "has action");
        Check.Equal(4, notification.applicationIconBadgeNumber, "badge");
        Check.Equal(CalendarUnit.Day, notification.repeatInterval, "interval");
        Check.Equal(CalendarIdentifier.JapaneseCalendar, notification.repeatCalendar, "calendar");
        notification.fireDate = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).AddSeconds(1e8);
        Check.Equal(new DateTime(2001, 1, 1).AddSeconds(1e8).Ticks, notification.fireDate.Ticks, "fire date");
        Check.Equal("default.caf", LocalNotification.defaultSoundName, "default sound");

        Hashtable info = new Hashtable();
        info["k"] = "v";
        notification.userInfo = info;
        Check.Equal("v", (string)notification.userInfo["k"], "user info through the device");
        NotificationServices.ScheduleLocalNotification(notification);
        NotificationServices.PresentLocalNotificationNow(notification);
        NotificationServices.CancelLocalNotification(notification);
        NotificationServices.CancelAllLocalNotifications();
        Check.Throws<NullReferenceException>(() => NotificationServices.ScheduleLocalNotification(null), "a null notification");

        LocalNotification[] scheduled = NotificationServices.scheduledLocalNotifications;
        Check.Equal(2, scheduled.Length, "scheduled");
        scheduled[0].alertBody = "own";
        Check.That(scheduled[1].alertBody == null, "each has its own record");
    }

    public static void BadUserInfo()
    {
        LocalNotification notification = new LocalNotification();
        Hashtable info = new Hashtable();
        info[1] = "int key";
        Check.Equal("Invalid key/value type.", Check.Throws<MirunException>(() => notification.userInfo = info, "an int key"), "message");
    }

    public static void DestroyedNotificationsAreInert()
    {
        LocalNotification local = new LocalNotification();
        Destroy(local);
        Destroy(local);
        local.alertBody = "ignored";
        local.fireDate = DateTime.Now;
        local.userInfo = new Hashtable();
        Check.That(local.alertBody == null && local.userInfo == null, "null without a record");
        Check.Equal(0, local.applicationIconBadgeNumber, "zero");
        Check.That(!local.hasAction, "false");
        NotificationServices.ScheduleLocalNotification(local);

        RemoteNotification remote = NotificationServices.GetRemoteNotification(0);
        Destroy(remote);
        Check.Equal("", remote.alertBody, "an empty body");
        Check.Equal(0, remote.applicationIconBadgeNumber, "no badge");
        Check.That(remote.userInfo == null, "no user info");
    }

    public static void Registration()
    {
        Check.Equal(1, NotificationServices.deviceToken.Length, "an earlier token");
        NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Alert | RemoteNotificationType.Badge);
        Check.That(NotificationServices.deviceToken == null, "no token until one arrives");
        Check.That(NotificationServices.registrationError == null, "no error yet");
        Check.Equal(RemoteNotificationType.Alert | RemoteNotificationType.Badge, NotificationServices.enabledRemoteNotificationTypes, "types");
    }

    public static void Registered()
    {
        byte[] token = NotificationServices.deviceToken;
        Check.Equal(3, token.Length, "token length");
        Check.Equal((byte)0xAB, token[2], "token bytes");
        Check.Equal("denied", NotificationServices.registrationError, "error text");
        NotificationServices.UnregisterForRemoteNotifications();
        Check.That(NotificationServices.deviceToken == null, "forgotten");
    }
}
