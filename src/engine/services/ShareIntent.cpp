/*
 * Hands one file, with a subject and a text, to other Android apps by building an ACTION_SEND
 * intent through JNI and starting it from SDL's activity. Exception checks between the stages end
 * the attempt early, and the cleanup after the block runs either way. On other platforms Available
 * returns false and Send only logs.
 */
#include "engine/services/ShareIntent.h"

#include "engine/core/Log.h"

#if defined(__ANDROID__)
#include <SDL_system.h>
#include <jni.h>
#endif

namespace engine {

#if defined(__ANDROID__)
namespace {

// Local references are freed with the frame SDL's thread holds; a failed lookup leaves a
// Java exception that is cleared and reported.
bool Failed(JNIEnv* env, const char* step) {
  if (!env->ExceptionCheck()) return false;
  // Most JNI calls are not allowed while an exception is pending, so it must be cleared before the
  // caller goes on to its cleanup.
  env->ExceptionClear();
  LogWarning(std::string("share intent failed at ") + step);
  return true;
}

}  // namespace

bool ShareIntent::Available() { return true; }

bool ShareIntent::Send(const std::string& filePath, const std::string& subject, const std::string& text) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
  if (!env || !activity) {
    LogWarning("share intent: no activity");
    return false;
  }
  // Local references created from here on belong to this frame and are freed together by
  // PopLocalFrame; 16 is the number it must have room for.
  env->PushLocalFrame(16);
  bool ok = false;
  // The body runs once; while (false) turns each break into a jump to the shared cleanup.
  do {
    jclass intentClass = env->FindClass("android/content/Intent");
    if (Failed(env, "Intent")) break;
    jobject intent = env->NewObject(intentClass, env->GetMethodID(intentClass, "<init>", "()V"));
    jmethodID setAction = env->GetMethodID(intentClass, "setAction", "(Ljava/lang/String;)Landroid/content/Intent;");
    jmethodID setType = env->GetMethodID(intentClass, "setType", "(Ljava/lang/String;)Landroid/content/Intent;");
    jmethodID putParcel = env->GetMethodID(intentClass, "putExtra",
                                           "(Ljava/lang/String;Landroid/os/Parcelable;)Landroid/content/Intent;");
    jmethodID putString =
        env->GetMethodID(intentClass, "putExtra", "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;");
    if (Failed(env, "Intent methods")) break;
    // Reads a string constant of Intent by its field name: "ACTION_SEND" gives
    // "android.intent.action.SEND".
    auto field = [&](const char* name) {
      return static_cast<jstring>(
          env->GetStaticObjectField(intentClass, env->GetStaticFieldID(intentClass, name, "Ljava/lang/String;")));
    };
    env->CallObjectMethod(intent, setAction, field("ACTION_SEND"));
    jclass uriClass = env->FindClass("android/net/Uri");
    if (Failed(env, "Uri")) break;
    jmethodID parse = env->GetStaticMethodID(uriClass, "parse", "(Ljava/lang/String;)Landroid/net/Uri;");
    jobject uri = env->CallStaticObjectMethod(uriClass, parse, env->NewStringUTF(("file://" + filePath).c_str()));
    env->CallObjectMethod(intent, putParcel, field("EXTRA_STREAM"), uri);
    env->CallObjectMethod(intent, setType, env->NewStringUTF("text/plain"));
    env->CallObjectMethod(intent, putString, field("EXTRA_TEXT"), env->NewStringUTF(text.c_str()));
    env->CallObjectMethod(intent, putString, field("EXTRA_SUBJECT"), env->NewStringUTF(subject.c_str()));
    // The receivers expect a picture: the last type set is the one sent.
    env->CallObjectMethod(intent, setType, env->NewStringUTF("image/jpeg"));
    if (Failed(env, "extras")) break;
    jclass activityClass = env->GetObjectClass(activity);
    env->CallVoidMethod(activity, env->GetMethodID(activityClass, "startActivity", "(Landroid/content/Intent;)V"), intent);
    // True means startActivity raised no exception, not that the user went on to share anything.
    ok = !Failed(env, "startActivity");
  } while (false);
  env->PopLocalFrame(nullptr);
  // This reference was obtained before the frame was pushed, so popping the frame does not free
  // it.
  env->DeleteLocalRef(activity);
  if (ok) Log("share intent sent: image/jpeg file://" + filePath);
  return ok;
}

#else

bool ShareIntent::Available() { return false; }

bool ShareIntent::Send(const std::string& filePath, const std::string&, const std::string&) {
  // The false returned here is the same answer a failed send gives on Android.
  Log("share intent: none on this platform, not sent: " + filePath);
  return false;
}

#endif

}  // namespace engine
