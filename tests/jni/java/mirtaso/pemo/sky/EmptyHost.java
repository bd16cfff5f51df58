package mirtaso.pemo.sky;

/** A host class without any of the methods the game calls. */
public class EmptyHost {
}
