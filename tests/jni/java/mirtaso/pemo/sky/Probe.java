package mirtaso.pemo.sky;

/** Test-only natives of the probe build of libsky.so. */
public class Probe {
    public static native String query(String key);
    public static native String callHost(String name, String a, String b, String c);
    public static native void bindHostClass(String className);
}
