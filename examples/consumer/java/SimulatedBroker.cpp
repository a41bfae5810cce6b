// The JNI side of consumer.SimulatedBroker: the embedded simulated server of velqor2, started in
// the Java application's process.

#include <jni.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "consumer_SimulatedBroker.h"
#include "simserver/SimulatedServer.h"

namespace {

// Keeps one server per process behind g_server: start stores it and returns its URL, credentials
// reads its login, and stop takes it out and unregisters it. g_lock guards the pointer, since Java
// may call from several threads.
std::mutex g_lock;
std::shared_ptr<velqor::sim::SimulatedServer> g_server;

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_consumer_SimulatedBroker_start(JNIEnv* env, jclass) {
    velqor::sim::SimulatorSettings settings;
    settings.priceInterval = std::chrono::milliseconds(0);
    auto server = velqor::sim::SimulatedServer::create(settings);
    std::lock_guard<std::mutex> lock(g_lock);
    g_server = server;
    return env->NewStringUTF(server->settings().url.c_str());
}

JNIEXPORT void JNICALL Java_consumer_SimulatedBroker_stop(JNIEnv*, jclass) {
    // Swapping with this empty pointer leaves g_server null, so a repeated stop does nothing, and
    // unregister runs after the lock is released.
    std::shared_ptr<velqor::sim::SimulatedServer> server;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        server.swap(g_server);
    }
    if (server != nullptr) {
        server->unregister();
    }
}

JNIEXPORT jobjectArray JNICALL Java_consumer_SimulatedBroker_credentials(JNIEnv* env, jclass) {
    // Held to the end because settings refers into the server, which a concurrent stop could
    // otherwise release.
    std::lock_guard<std::mutex> lock(g_lock);
    // Null without a pending exception means no server is running.
    if (g_server == nullptr) {
        return nullptr;
    }
    const auto& settings = g_server->settings();
    jobjectArray result = env->NewObjectArray(2, env->FindClass("java/lang/String"), nullptr);
    if (result == nullptr) {
        return nullptr;  // OutOfMemoryError pending
    }
    env->SetObjectArrayElement(result, 0, env->NewStringUTF(settings.user.c_str()));
    env->SetObjectArrayElement(result, 1, env->NewStringUTF(settings.password.c_str()));
    return result;
}

}  // extern "C"
