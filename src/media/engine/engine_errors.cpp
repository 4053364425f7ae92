/*
 * Turns a GStreamer error into text for the interface, replacing only messages in the library's
 * own stock wording. The message is compared with the stock text for its domain and code; on a
 * match, the code is looked up in that domain's table and the Russian text found there goes
 * through Qt's translation. A stock error the tables do not list keeps its message, as an
 * element's own text does.
 */
#include "media/engine/engine_errors.h"

#include <QCoreApplication>

namespace ksr {
namespace {

// Codes are numbered separately in each domain, so one means nothing without its table.
struct StockText {
    int code;
    const char* text;
};

// The engine's stock texts, in the words of its own Russian catalogue.
const StockText kResourceTexts[] = {
    {GST_RESOURCE_ERROR_NOT_FOUND, QT_TRANSLATE_NOOP("Engine", "Ресурс не найден.")},
    {GST_RESOURCE_ERROR_BUSY, QT_TRANSLATE_NOOP("Engine", "Ресурс занят или недоступен.")},
    {GST_RESOURCE_ERROR_OPEN_READ, QT_TRANSLATE_NOOP("Engine", "Не удалось открыть ресурс для чтения.")},
    {GST_RESOURCE_ERROR_READ, QT_TRANSLATE_NOOP("Engine", "Не удалось прочитать из ресурса.")},
    {GST_RESOURCE_ERROR_SEEK, QT_TRANSLATE_NOOP("Engine", "Не удалось произвести позиционирование в ресурсе.")},
    {GST_RESOURCE_ERROR_NOT_AUTHORIZED, QT_TRANSLATE_NOOP("Engine", "Неправомочный доступ к ресурсу.")},
};
const StockText kStreamTexts[] = {
    {GST_STREAM_ERROR_TYPE_NOT_FOUND, QT_TRANSLATE_NOOP("Engine", "Не удалось определить тип потока.")},
    {GST_STREAM_ERROR_WRONG_TYPE, QT_TRANSLATE_NOOP("Engine", "Тип потока отличается от обрабатываемого этим элементом.")},
    {GST_STREAM_ERROR_CODEC_NOT_FOUND, QT_TRANSLATE_NOOP("Engine", "Нет кодека для обработки данного типа потока.")},
    {GST_STREAM_ERROR_DECODE, QT_TRANSLATE_NOOP("Engine", "Не удалось декодировать поток.")},
    {GST_STREAM_ERROR_DEMUX, QT_TRANSLATE_NOOP("Engine", "Не удалось демультиплексировать поток.")},
    {GST_STREAM_ERROR_FORMAT, QT_TRANSLATE_NOOP("Engine", "Поток имеет неверный формат.")},
    {GST_STREAM_ERROR_DECRYPT, QT_TRANSLATE_NOOP("Engine", "Поток зашифрован и его расшифровка не поддерживается.")},
};
const StockText kCoreTexts[] = {
    {GST_CORE_ERROR_MISSING_PLUGIN, QT_TRANSLATE_NOOP("Engine", "В вашей установке GStreamer отсутствует модуль.")},
};

template <size_t N>
const char* Find(const StockText (&texts)[N], int code) {
    for (const StockText& t : texts) {
        if (t.code == code) return t.text;
    }
    return nullptr;
}

}  // namespace

QString EngineErrorText(const GError* error) {
    gchar* stock = gst_error_get_message(error->domain, error->code);
    // Both strings may be null, and g_strcmp0 takes two nulls for equal: without the first test a
    // missing stock text would match a missing message.
    const bool isStock = stock && g_strcmp0(stock, error->message) == 0;
    g_free(stock);
    const char* ours = nullptr;
    if (isStock) {
        if (error->domain == GST_RESOURCE_ERROR) ours = Find(kResourceTexts, error->code);
        else if (error->domain == GST_STREAM_ERROR) ours = Find(kStreamTexts, error->code);
        else if (error->domain == GST_CORE_ERROR) ours = Find(kCoreTexts, error->code);
    }
    // The Russian text is also the lookup key, under the same context the tables mark it with;
    // where no translation is found, Qt returns it unchanged.
    return ours ? QCoreApplication::translate("Engine", ours) : QString::fromUtf8(error->message);
}

}  // namespace ksr
