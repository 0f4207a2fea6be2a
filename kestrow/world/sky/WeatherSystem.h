#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "kestrow/data/DataEnums.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class WeatherData;

// The scene's weather: one kind drawn by weight each day at the change hour, kept in the saved
// game per weather region (group), its effect object shown around the camera, and the light
// factor and rain the rest of the game asks about.
class WeatherSystem : public engine::Component {
public:
    std::string default_weather;        // weather id; without it the system stays off
    std::vector<std::string> weathers;  // ids drawn from each day
    std::string group;
    float weather_change_time = 6;  // game hour of the daily draw

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static WeatherSystem* Get();

    void ChangeWeather(const WeatherData* weather);
    void ChangeWeatherRandom();
    const WeatherData* GetWeather(const std::string& id) const;
    const WeatherData* CurrentWeather() const { return current_weather_; }
    WeatherEffect GetWeatherEffect() const;
    bool HasWeatherEffect(WeatherEffect effect) const;
    float GetLightMult() const;
    engine::Object* CurrentWeatherFX() const { return current_weather_fx_.get(); }
    // The once-a-second check of the daily draw (public for tests).
    void CheckDailyDraw();

    std::string WeatherKey() const { return "weather_" + group; }
    std::string DayKey() const { return "weather_day_" + group; }

private:
    std::vector<const WeatherData*> Weathers() const;
    const WeatherData* current_weather_ = nullptr;
    engine::Ref<engine::Object> current_weather_fx_;
    float update_timer_ = 0;
    bool disabled_ = false;
};

}  // namespace Kestrow
