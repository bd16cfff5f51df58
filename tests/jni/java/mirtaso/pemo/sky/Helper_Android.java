package mirtaso.pemo.sky;

import java.util.ArrayList;
import java.util.List;

/** A host whose static methods record how the game called them. */
public class Helper_Android {
    public static final List<String> calls = new ArrayList<>();
    public static int netState = 1;

    public static int getNetState() {
        calls.add("getNetState");
        return netState;
    }

    public static void sendIp(String ip) {
        calls.add("sendIp|" + ip);
    }

    public static void MessageRechange(int uid, int price, int bonus) {
        calls.add("MessageRechange|" + uid + "|" + price + "|" + bonus);
    }

    public static void buyGoods(String name, String count, String price) {
        calls.add("buyGoods|" + name + "|" + count + "|" + price);
    }

    public static void useGoods(String name, String count, String price) {
        calls.add("useGoods|" + name + "|" + count + "|" + price);
    }

    public static void showFeedBackDialog() {
        calls.add("showFeedBackDialog");
    }

    public static void OpenUri() {
        calls.add("OpenUri");
    }
}
