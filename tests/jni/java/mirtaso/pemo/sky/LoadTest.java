package mirtaso.pemo.sky;

import java.io.File;
import java.nio.file.Files;

/** Loads the shipped libsky.so and drives it as a phone host would. */
public class LoadTest {
    public static void main(String[] args) throws Exception {
        File writable = Files.createTempDirectory("sky-jni-load").toFile();
        Helper.sendIMEI("device");
        Helper.sendSimCardKind("0");
        Helper.sendChannel("0");
        Helper.sendVersionInfo("1.0.0", "");
        Helper.sendNetWorkInfo("1");
        Helper.nativeSetPaths(args.length > 0 ? args[0] : "", writable.getPath());
        Helper.nativeInit(854, 480);
        for (int i = 0; i < 30; i++) {
            if (i == 10) Helper.nativeTouchesBegin(0, 400, 240);
            if (i == 11) Helper.nativeTouchesMove(0, 410, 250);
            if (i == 12) Helper.nativeTouchesEnd(0, 410, 250);
            if (i == 15) Helper.nativeOnPause();
            if (i == 16) Helper.nativeOnResume();
            Helper.nativeRender();
        }
        Helper.sendAddDiamndCount("10");
        Helper.nativeShutdown();
        if (!new File(writable, "unfree.txt").exists()) {
            System.out.println("FAILED: no unfree.txt after shutdown");
            System.exit(1);
        }
        System.out.println("jni: libsky.so loaded, ran 30 frames and shut down");
    }
}
