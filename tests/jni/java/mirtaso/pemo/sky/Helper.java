package mirtaso.pemo.sky;

/** The host's side of the library: callbacks into the game and the engine entries. */
public class Helper {
    static {
        System.loadLibrary("sky");
    }

    public static native void sendIMEI(String id);
    public static native void sendSimCardKind(String kind);
    public static native void sendAddDiamndCount(String count);
    public static native void sendRefashDiamndCount(String count);
    public static native void sendChannel(String channel);
    public static native void sendNetWorkInfo(String state);
    public static native void sendVersionInfo(String version, String other);

    public static native void nativeSetPaths(String resources, String writable);
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeKeyBack();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native boolean nativeHasEnded();
    public static native void nativeShutdown();
}
