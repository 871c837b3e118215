// Loading and unloading the FFmpeg module. It is looked for only beside the
// running program and in the installed library folder found from it.
#include "platform/ffmpegmodule.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <utility>

namespace qv {

namespace {

namespace fs = std::filesystem;

// Owns the dlopen handle and closes it when destroyed; copying is deleted so the handle is closed
// once.
struct LoadedModule {
  void* handle = nullptr;
  const FfmpegModule* table = nullptr;
  LoadedModule(void* h, const FfmpegModule* t) : handle(h), table(t) {}
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  ~LoadedModule() { dlclose(handle); }
};

struct ModuleState {
  std::mutex lock;
  // Weak, so the module unloads when the last user lets go and the next call loads it again.
  std::weak_ptr<const FfmpegModule> current;
  std::shared_ptr<const FfmpegModule> kept;  // once asked for with stay
};

// Never destroyed: the module is not unloaded while the program exits.
ModuleState& state() {
  static auto* s = new ModuleState;
  return *s;
}

std::shared_ptr<const FfmpegModule> load(std::string& error) {
  std::error_code ec;
  // If the link cannot be read, ec is set and the path is empty, so both folders below become
  // relative to the working directory.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec).parent_path();
  // The first folder holding the file decides: a failed dlopen or version check there returns
  // without trying the other folder.
  for (const fs::path& folder : {program, (program / PLAYER_MODULE_FROM_BIN).lexically_normal()}) {
    const fs::path file = folder / ffmpegmodulefile;
    if (!fs::is_regular_file(file, ec)) continue;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = "the FFmpeg module cannot be loaded (" + std::string(why ? why : file.string()) + ")";
      return nullptr;
    }
    const auto entry = reinterpret_cast<FfmpegModuleEntry>(dlsym(handle, ffmpegmoduleentry));
    const FfmpegModule* table = entry ? entry(ffmpegmoduleversion) : nullptr;
    if (!table) {
      dlclose(handle);
      error = "the FFmpeg module " + file.string() + " belongs to another version of the player";
      return nullptr;
    }
    const auto owner = std::make_shared<const LoadedModule>(handle, table);
    // Aliasing constructor: the pointer handed out is the table, while the count keeps the
    // LoadedModule, and so the library, alive.
    return std::shared_ptr<const FfmpegModule>(owner, owner->table);
  }
  error = std::string("the FFmpeg module (") + ffmpegmodulefile + ") is not installed beside the player";
  return nullptr;
}

}  // namespace

std::shared_ptr<const FfmpegModule> ffmpegmodule(std::string& error, bool stay) {
  ModuleState& s = state();
  std::lock_guard guard(s.lock);
  // Checked under the lock, so two threads asking at once load the library only once.
  std::shared_ptr<const FfmpegModule> module = s.current.lock();
  if (!module) {
    module = load(error);
    if (!module) return nullptr;
    s.current = module;
  }
  if (stay) s.kept = module;
  return module;
}

namespace video {

DecoderHandle newdecoder(std::string& error) {
  std::shared_ptr<const FfmpegModule> module = ffmpegmodule(error);
  if (!module) return {};
  Decoder* decoder = module->newvideodecoder();
  // The deleter holds module, so the library stays loaded until the decoder it made is deleted.
  return DecoderHandle(decoder, DecoderRelease{std::move(module)});
}

}  // namespace video

}  // namespace qv
