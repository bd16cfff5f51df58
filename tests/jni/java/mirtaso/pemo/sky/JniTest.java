package mirtaso.pemo.sky;

import java.io.File;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;

/**
 * Loads the probe build of libsky.so in a real JVM and checks both directions of the bridge:
 * every host callback's effect on the game, and every call the game makes into the host.
 */
public class JniTest {
    static final String GRIN = new String(Character.toChars(0x1F600));
    static final List<String> failures = new ArrayList<>();

    static void check(boolean ok, String what) {
        if (!ok) failures.add(what);
    }

    static void expect(String expected, String actual, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> but got <" + actual + ">");
    }

    static String lastCall() {
        List<String> c = Helper_Android.calls;
        return c.isEmpty() ? "" : c.get(c.size() - 1);
    }

    public static void main(String[] args) throws Exception {
        File writable = Files.createTempDirectory("sky-jni").toFile();
        Helper.nativeSetPaths(args.length > 0 ? args[0] : "", writable.getPath());
        Helper.nativeInit(854, 480);
        expect("1", Probe.query("scene"), "the first scene runs after the surface is made");

        callbacks();
        hostCalls();
        missingMethods();
        engineEntries();

        Helper.nativeShutdown();
        check(new File(writable, "unfree.txt").exists(), "shutdown leaves unfree.txt");

        if (failures.isEmpty()) {
            System.out.println("jni: all checks passed");
            return;
        }
        for (String f : failures) System.out.println("FAILED: " + f);
        System.exit(1);
    }

    static void callbacks() {
        Helper.sendIMEI("device-" + GRIN);
        expect("device-" + GRIN, Probe.query("mac"), "sendIMEI stores the id (U+1F600 in)");
        Helper.sendSimCardKind("2");
        expect("2", Probe.query("sim"), "sendSimCardKind");
        Helper.sendChannel("ch" + GRIN);
        expect("ch" + GRIN, Probe.query("channel"), "sendChannel");
        Helper.sendNetWorkInfo("0");
        expect("0", Probe.query("net"), "sendNetWorkInfo 0");
        Helper.sendNetWorkInfo("1");
        expect("1", Probe.query("net"), "sendNetWorkInfo 1");
        Helper.sendNetWorkInfo("2");
        expect("0", Probe.query("net"), "sendNetWorkInfo: only 1 means usable");
        Helper.sendVersionInfo("2.5.1", "ignored");
        expect("2.5.1", Probe.query("version"), "sendVersionInfo keeps the first text");

        int refreshes = Integer.parseInt(Probe.query("refresh"));
        Helper.sendRefashDiamndCount("100");
        expect("100", Probe.query("gems"), "sendRefashDiamndCount sets the gems");
        Helper.sendAddDiamndCount("35");
        expect("135", Probe.query("gems"), "sendAddDiamndCount adds to the gems");
        expect(String.valueOf(refreshes + 2), Probe.query("refresh"),
               "each gem callback posts MSG_UI_ANS_REFRSHMENY once");
    }

    static void hostCalls() {
        Helper_Android.calls.clear();
        Helper_Android.netState = 1;
        expect("1", Probe.callHost("getJNetState", "", "", ""), "getJNetState returns the host's value");
        Helper_Android.netState = 0;
        expect("0", Probe.callHost("getJNetState", "", "", ""), "getJNetState 0");
        Probe.callHost("sendHostIp", "10.0.0.7" + GRIN, "", "");
        expect("sendIp|10.0.0.7" + GRIN, lastCall(), "sendIp (U+1F600 out)");
        Probe.callHost("messageRechange", "42", "6", "8");
        expect("MessageRechange|42|6|8", lastCall(), "MessageRechange (III)V");
        Probe.callHost("buyGoods", "gem" + GRIN, "1", "20");
        expect("buyGoods|gem" + GRIN + "|1|20", lastCall(), "buyGoods");
        Probe.callHost("useGoods", "relive", "1", "0");
        expect("useGoods|relive|1|0", lastCall(), "useGoods");
        Probe.callHost("getAndriodFeedBack", "", "", "");
        expect("showFeedBackDialog", lastCall(), "feedback");
        Probe.callHost("chakanxieyi", "", "", "");
        expect("OpenUri", lastCall(), "agreement");
        expect("8", String.valueOf(Helper_Android.calls.size()), "one host call per game call");
    }

    static void missingMethods() {
        Probe.bindHostClass("mirtaso/pemo/sky/EmptyHost");
        Helper_Android.calls.clear();
        expect("0", Probe.callHost("getJNetState", "", "", ""), "a missing getNetState reads 0");
        Probe.callHost("sendHostIp", "x", "", "");
        Probe.callHost("messageRechange", "1", "2", "3");
        Probe.callHost("chakanxieyi", "", "", "");
        check(Helper_Android.calls.isEmpty(), "missing methods do nothing");
        Probe.bindHostClass("mirtaso/pemo/sky/NoSuchClass");
        expect("0", Probe.callHost("getJNetState", "", "", ""), "a missing host class reads 0");
        Probe.bindHostClass("mirtaso/pemo/sky/Helper_Android");
    }

    static void engineEntries() {
        int before = Integer.parseInt(Probe.query("frames"));
        for (int i = 0; i < 5; i++) Helper.nativeRender();
        expect(String.valueOf(before + 5), Probe.query("frames"), "each render call runs one frame");

        Helper.nativeTouchesBegin(0, 100, 100);
        Helper.nativeTouchesMove(0, 120, 110);
        Helper.nativeTouchesEnd(0, 120, 110);
        Helper.nativeRender();

        Helper.nativeOnPause();
        expect("1", Probe.query("paused"), "pause pauses the director");
        Helper.nativeOnResume();
        expect("0", Probe.query("paused"), "resume resumes it");

        Helper.nativeInit(854, 480);
        expect("1", Probe.query("scene"), "a second surface keeps the game running");
        Helper.nativeKeyBack();
        Helper.nativeRender();
        check(!Helper.nativeHasEnded(), "the first scene does not end on Back");
    }
}
