using MirunEngine;

// The character's answer to every message the app sends it by name: each
// cross-fades to the clip of its own name over 0.3 seconds, and
// stopAllAnimations stops every state. One method per name, in the order of
// the app's list of character messages; no engine message names.
public class CharacterAnimationScript : MonoBehaviour
{
    public void stopAllAnimations()
    {
        animation.Stop();
    }

    public void animateIdle()
    {
        animation.CrossFade("animateIdle");
    }

    public void animateNothing()
    {
        animation.CrossFade("animateNothing");
    }

    public void animateTapping1()
    {
        animation.CrossFade("animateTapping1");
    }

    public void animateTapping2()
    {
        animation.CrossFade("animateTapping2");
    }

    public void idleLookAroundStart()
    {
        animation.CrossFade("idleLookAroundStart");
    }

    public void idleLookAroundLoop()
    {
        animation.CrossFade("idleLookAroundLoop");
    }

    public void idleLookAroundEnd()
    {
        animation.CrossFade("idleLookAroundEnd");
    }

    public void idleStretchStart()
    {
        animation.CrossFade("idleStretchStart");
    }

    public void idleStretchLoop()
    {
        animation.CrossFade("idleStretchLoop");
    }

    public void idleStretchEnd()
    {
        animation.CrossFade("idleStretchEnd");
    }

    public void idleBlinkStart()
    {
        animation.CrossFade("idleBlinkStart");
    }

    public void idleBlinkLoop()
    {
        animation.CrossFade("idleBlinkLoop");
    }

    public void idleBlinkEnd()
    {
        animation.CrossFade("idleBlinkEnd");
    }

    public void idleSwayStart()
    {
        animation.CrossFade("idleSwayStart");
    }

    public void idleSwayLoop()
    {
        animation.CrossFade("idleSwayLoop");
    }

    public void idleSwayEnd()
    {
        animation.CrossFade("idleSwayEnd");
    }

    public void tapScreenStart()
    {
        animation.CrossFade("tapScreenStart");
    }

    public void tapScreenLoop()
    {
        animation.CrossFade("tapScreenLoop");
    }

    public void tapScreenEnd()
    {
        animation.CrossFade("tapScreenEnd");
    }

    public void tapFootStart()
    {
        animation.CrossFade("tapFootStart");
    }

    public void tapFootLoop()
    {
        animation.CrossFade("tapFootLoop");
    }

    public void tapFootEnd()
    {
        animation.CrossFade("tapFootEnd");
    }

    public void listenStart()
    {
        animation.CrossFade("listenStart");
    }

    public void listenLoop()
    {
        animation.CrossFade("listenLoop");
    }

    public void listenEnd()
    {
        animation.CrossFade("listenEnd");
    }

    public void listenLeanInStart()
    {
        animation.CrossFade("listenLeanInStart");
    }

    public void listenLeanInLoop()
    {
        animation.CrossFade("listenLeanInLoop");
    }

    public void listenLeanInEnd()
    {
        animation.CrossFade("listenLeanInEnd");
    }

    public void thinkStart()
    {
        animation.CrossFade("thinkStart");
    }

    public void thinkLoop()
    {
        animation.CrossFade("thinkLoop");
    }

    public void thinkEnd()
    {
        animation.CrossFade("thinkEnd");
    }

    public void thinkScratchHeadStart()
    {
        animation.CrossFade("thinkScratchHeadStart");
    }

    public void thinkScratchHeadLoop()
    {
        animation.CrossFade("thinkScratchHeadLoop");
    }

    public void thinkScratchHeadEnd()
    {
        animation.CrossFade("thinkScratchHeadEnd");
    }

    public void talkStart()
    {
        animation.CrossFade("talkStart");
    }

    public void talkLoop()
    {
        animation.CrossFade("talkLoop");
    }

    public void talkEnd()
    {
        animation.CrossFade("talkEnd");
    }

    public void talkGestureStart()
    {
        animation.CrossFade("talkGestureStart");
    }

    public void talkGestureLoop()
    {
        animation.CrossFade("talkGestureLoop");
    }

    public void talkGestureEnd()
    {
        animation.CrossFade("talkGestureEnd");
    }

    public void weatherUmbrellaStart()
    {
        animation.CrossFade("weatherUmbrellaStart");
    }

    public void weatherUmbrellaLoop()
    {
        animation.CrossFade("weatherUmbrellaLoop");
    }

    public void weatherUmbrellaEnd()
    {
        animation.CrossFade("weatherUmbrellaEnd");
    }

    public void weatherSunglassesStart()
    {
        animation.CrossFade("weatherSunglassesStart");
    }

    public void weatherSunglassesLoop()
    {
        animation.CrossFade("weatherSunglassesLoop");
    }

    public void weatherSunglassesEnd()
    {
        animation.CrossFade("weatherSunglassesEnd");
    }

    public void mathCountFingersStart()
    {
        animation.CrossFade("mathCountFingersStart");
    }

    public void mathCountFingersLoop()
    {
        animation.CrossFade("mathCountFingersLoop");
    }

    public void mathCountFingersEnd()
    {
        animation.CrossFade("mathCountFingersEnd");
    }

    public void mathBlackboardStart()
    {
        animation.CrossFade("mathBlackboardStart");
    }

    public void mathBlackboardLoop()
    {
        animation.CrossFade("mathBlackboardLoop");
    }

    public void mathBlackboardEnd()
    {
        animation.CrossFade("mathBlackboardEnd");
    }

    public void agreeNodStart()
    {
        animation.CrossFade("agreeNodStart");
    }

    public void agreeNodLoop()
    {
        animation.CrossFade("agreeNodLoop");
    }

    public void agreeNodEnd()
    {
        animation.CrossFade("agreeNodEnd");
    }

    public void agreeThumbsUpStart()
    {
        animation.CrossFade("agreeThumbsUpStart");
    }

    public void agreeThumbsUpLoop()
    {
        animation.CrossFade("agreeThumbsUpLoop");
    }

    public void agreeThumbsUpEnd()
    {
        animation.CrossFade("agreeThumbsUpEnd");
    }

    public void disagreeHeadShakeStart()
    {
        animation.CrossFade("disagreeHeadShakeStart");
    }

    public void disagreeHeadShakeLoop()
    {
        animation.CrossFade("disagreeHeadShakeLoop");
    }

    public void disagreeHeadShakeEnd()
    {
        animation.CrossFade("disagreeHeadShakeEnd");
    }

    public void disagreeFingerWagStart()
    {
        animation.CrossFade("disagreeFingerWagStart");
    }

    public void disagreeFingerWagLoop()
    {
        animation.CrossFade("disagreeFingerWagLoop");
    }

    public void disagreeFingerWagEnd()
    {
        animation.CrossFade("disagreeFingerWagEnd");
    }

    public void localPointAwayStart()
    {
        animation.CrossFade("localPointAwayStart");
    }

    public void localPointAwayLoop()
    {
        animation.CrossFade("localPointAwayLoop");
    }

    public void localPointAwayEnd()
    {
        animation.CrossFade("localPointAwayEnd");
    }

    public void localMapStart()
    {
        animation.CrossFade("localMapStart");
    }

    public void localMapLoop()
    {
        animation.CrossFade("localMapLoop");
    }

    public void localMapEnd()
    {
        animation.CrossFade("localMapEnd");
    }

    public void artPaintStart()
    {
        animation.CrossFade("artPaintStart");
    }

    public void artPaintLoop()
    {
        animation.CrossFade("artPaintLoop");
    }

    public void artPaintEnd()
    {
        animation.CrossFade("artPaintEnd");
    }

    public void artDanceStart()
    {
        animation.CrossFade("artDanceStart");
    }

    public void artDanceLoop()
    {
        animation.CrossFade("artDanceLoop");
    }

    public void artDanceEnd()
    {
        animation.CrossFade("artDanceEnd");
    }

    public void laughGiggleStart()
    {
        animation.CrossFade("laughGiggleStart");
    }

    public void laughGiggleLoop()
    {
        animation.CrossFade("laughGiggleLoop");
    }

    public void laughGiggleEnd()
    {
        animation.CrossFade("laughGiggleEnd");
    }

    public void laughBellyStart()
    {
        animation.CrossFade("laughBellyStart");
    }

    public void laughBellyLoop()
    {
        animation.CrossFade("laughBellyLoop");
    }

    public void laughBellyEnd()
    {
        animation.CrossFade("laughBellyEnd");
    }

    public void astroTelescopeStart()
    {
        animation.CrossFade("astroTelescopeStart");
    }

    public void astroTelescopeLoop()
    {
        animation.CrossFade("astroTelescopeLoop");
    }

    public void astroTelescopeEnd()
    {
        animation.CrossFade("astroTelescopeEnd");
    }

    public void astroRocketStart()
    {
        animation.CrossFade("astroRocketStart");
    }

    public void astroRocketLoop()
    {
        animation.CrossFade("astroRocketLoop");
    }

    public void astroRocketEnd()
    {
        animation.CrossFade("astroRocketEnd");
    }

    public void loveHeartStart()
    {
        animation.CrossFade("loveHeartStart");
    }

    public void loveHeartLoop()
    {
        animation.CrossFade("loveHeartLoop");
    }

    public void loveHeartEnd()
    {
        animation.CrossFade("loveHeartEnd");
    }

    public void loveBlushStart()
    {
        animation.CrossFade("loveBlushStart");
    }

    public void loveBlushLoop()
    {
        animation.CrossFade("loveBlushLoop");
    }

    public void loveBlushEnd()
    {
        animation.CrossFade("loveBlushEnd");
    }
}
