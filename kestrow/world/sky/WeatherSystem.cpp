/*
 * Picks the scene's weather, remembers it in the player's data and swaps the effect object that
 * shows it. Start restores the saved weather or takes the default; after that Update checks about
 * once a second whether the day's draw is due. Both routes, like the random draw, end in
 * ChangeWeather, which saves the id, fades the old effect out and creates the new one. Without a
 * usable default the system switches itself off.
 */
#include "kestrow/world/sky/WeatherSystem.h"
#include "kestrow/world/sky/WeatherFade.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/WeatherData.h"
#include "kestrow/save/PlayerData.h"

namespace Kestrow {
namespace {

engine::Ref<WeatherSystem>& WeatherSystemInstance() {
    static engine::Ref<WeatherSystem> instance;
    return instance;
}

// Searches the whole catalogue, whether or not the scene lists the id; null when no entry has it.
const WeatherData* FindWeather(const std::string& id) {
    for (const WeatherData* w : CatalogStore::GetWeathers())
        if (w->id == id) return w;
    return nullptr;
}

}  // namespace

KESTROW_REGISTER_COMPONENT(WeatherSystem);

void WeatherSystem::Reflect(engine::TypeBuilder& t) {
    t.Field("default_weather", &WeatherSystem::default_weather)
        .Field("weathers", &WeatherSystem::weathers)
        .Field("group", &WeatherSystem::group)
        .Field("weather_change_time", &WeatherSystem::weather_change_time);
}

WeatherSystem* WeatherSystem::Get() { return WeatherSystemInstance().get(); }

void WeatherSystem::Awake() { WeatherSystemInstance() = this; }

void WeatherSystem::OnDestroy() {
    if (WeatherSystemInstance().get() == this) WeatherSystemInstance().reset();
    // The effect is a separate object held by reference, so it is removed here, at once and
    // without a fade.
    if (current_weather_fx_) engine::Object::Destroy(current_weather_fx_.get());
}

// Unknown ids are logged and skipped, so one bad entry does not stop the draw among the others.
std::vector<const WeatherData*> WeatherSystem::Weathers() const {
    std::vector<const WeatherData*> out;
    for (const std::string& id : weathers) {
        if (const WeatherData* w = FindWeather(id))
            out.push_back(w);
        else
            engine::Log::Error("weather system: no weather with id '" + id + "'");
    }
    return out;
}

void WeatherSystem::Start() {
    const WeatherData* fallback = default_weather.empty() ? nullptr : FindWeather(default_weather);
    if (!fallback) {
        if (!default_weather.empty())
            engine::Log::Error("weather system: no weather with id '" + default_weather + "'");
        // CheckDailyDraw is public and can be called on a disabled component, so it tests this
        // flag itself.
        disabled_ = true;
        SetEnabled(false);
        return;
    }
    const PlayerData* data = PlayerData::Get();
    const WeatherData* weather = fallback;
    // A saved id that names no entry leaves the scene without weather until the next draw.
    if (data && data->HasCustomString(WeatherKey()))
        weather = GetWeather(data->GetCustomString(WeatherKey()));
    ChangeWeather(weather);
}

void WeatherSystem::Update() {
    update_timer_ += engine::Time::DeltaTime();
    if (update_timer_ <= 1.0f) return;
    update_timer_ = 0;
    CheckDailyDraw();
}

// Draws once per day, from the change hour on. With the last draw on day 2 and a change hour of 6,
// day 3 at 5.5 waits, and at 6 it draws and stores 3. Days that were skipped bring a single draw,
// not one each.
void WeatherSystem::CheckDailyDraw() {
    PlayerData* data = PlayerData::Get();
    if (!data || disabled_) return;
    int last = data->HasCustomInt(DayKey()) ? data->GetCustomInt(DayKey()) : 0;
    if (last < data->day && data->day_time >= weather_change_time) {
        ChangeWeatherRandom();
        // Stored even when the draw picks the weather already present; otherwise the next check
        // would draw again.
        data->SetCustomInt(DayKey(), data->day);
    }
}

void WeatherSystem::ChangeWeather(const WeatherData* weather) {
    // Choosing the current weather again changes nothing, so its effect is not restarted.
    if (!weather || weather == current_weather_) return;
    current_weather_ = weather;
    if (PlayerData* data = PlayerData::Get()) data->SetCustomString(WeatherKey(), weather->id);
    if (current_weather_fx_) WeatherFade::FadeOut(current_weather_fx_.get());
    // The old object fades and is removed on its own; letting go of it frees the reference for the
    // new effect, and the two overlap meanwhile.
    current_weather_fx_.reset();
    const std::string& fx = weather->weather_fx.name;
    if (!fx.empty() && engine::TemplateLibrary::Exists(fx)) {
        engine::Vec3 at = TheCamera::Get() ? TheCamera::Get()->GetTargetPos() : engine::Vec3(0);
        current_weather_fx_ = engine::TemplateLoader::Instantiate(fx, at, engine::math::kIdentity);
    }
}

// A draw by weight: r is taken across the summed weights and each entry's share is subtracted in
// turn. With weights 3 and 1, r = 3.5 passes the first, becomes 0.5 and falls in the second.
void WeatherSystem::ChangeWeatherRandom() {
    std::vector<const WeatherData*> list = Weathers();
    if (list.empty()) return;
    float total = 0;
    for (const WeatherData* w : list) total += w->probability;
    float r = engine::Random::Range(0.0f, total);
    const WeatherData* chosen = nullptr;
    for (const WeatherData* w : list) {
        if (r < w->probability) {
            chosen = w;
            break;
        }
        r -= w->probability;
    }
    // Reached when the weights are all zero or r lands on the total itself, as no share is then
    // greater than what is left.
    if (!chosen) chosen = default_weather.empty() ? nullptr : FindWeather(default_weather);
    ChangeWeather(chosen);
}

// Answers only for ids in this scene's list, so a weather saved or asked for from elsewhere gives
// null even if the catalogue has it.
const WeatherData* WeatherSystem::GetWeather(const std::string& id) const {
    for (const std::string& w : weathers)
        if (w == id) return FindWeather(id);
    return nullptr;
}

WeatherEffect WeatherSystem::GetWeatherEffect() const {
    return current_weather_ ? current_weather_->effect : WeatherEffect::None;
}

bool WeatherSystem::HasWeatherEffect(WeatherEffect effect) const {
    return current_weather_ && current_weather_->effect == effect;
}

// A factor of 1 leaves the light unchanged when there is no weather.
float WeatherSystem::GetLightMult() const { return current_weather_ ? current_weather_->light_mult : 1.0f; }

}  // namespace Kestrow
