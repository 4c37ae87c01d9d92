"""The user-facing texts that the Python tests compare against, each held once here. Beside each,
where the program holds it; host/README.md ("Change a user-facing text") also names the C++ tests
that hold it."""

# config/CMakeLists.txt (LARKOMIR_PRODUCT_NAME, LARKOMIR_MAKER_NAME): the window's title, the
# failure report's caption, the shortcuts, the uninstall entry and the version records.
PRODUCT_NAME = "Ларкомир"
MAKER_NAME = "ООО «Ларкомир»"

# src/failure_report.h: the failure report opens with this sentence and an empty line, then the
# host's description.
FAILURE_PREFIX = ("Не удалось открыть приложение. Проверьте, установлен ли Microsoft Edge WebView2 "
                  "Runtime, и запустите приложение снова.\n\n")

# host/core/src/hung_page.cpp: the question about a page that does not answer.
HUNG_PAGE_INSTRUCTION = "Страница не отвечает"
HUNG_PAGE_CONTENT = ("Можно подождать, пока она снова начнёт отвечать, или перезагрузить её. "
                     "Несохранённые данные на странице при перезагрузке могут потеряться.")
HUNG_PAGE_WAIT = "Подождать"
HUNG_PAGE_RELOAD = "Перезагрузить"

# host/core/src/certificate_error.cpp: the question about the service's refused certificate.
CERTIFICATE_INSTRUCTION = "Не удалось установить защищённое соединение"
CERTIFICATE_ADVICE = "Проверьте дату и время на компьютере или настройки безопасности сети"
CERTIFICATE_RETRY = "Повторить"
CERTIFICATE_CLOSE = "Закрыть"


def certificate_expired(host):
    """The part of the certificate question that names the host and the reason."""
    return f"сервера {host}: срок действия его сертификата истёк"


# host/core/include/host/engine_creation_retry.h: the window's line while the start waits for a
# data folder another engine still holds.
FOLDER_WAIT_LINE = "Ожидаем завершения предыдущего запуска…"

# host/core/src/engine_creation_retry.cpp: the message once that wait has run out, in pieces around
# the folder's path.
FOLDER_HELD_INSTRUCTION = "Данные приложения заняты другой копией веб-движка"
FOLDER_HELD_CONTENT_BEFORE_PATH = ("Другая копия веб-движка Microsoft Edge WebView2 всё ещё "
                                   "использует данные приложения в папке «")
FOLDER_HELD_CONTENT_AFTER_PATH = "» и не освободила их за 30 секунд"
FOLDER_HELD_ADVICE_END = "или перезапустите Windows"
FOLDER_HELD_CLOSE = "Закрыть"  # also the only button of the message below
# The same file: the message for a program under Program Files (x86), where the runtime reports
# the folder held for ever.
X86_INSTRUCTION = "Приложение установлено в папку Program Files (x86)"
X86_ADVICE_START = "Установите приложение в другую папку"


# installer/larkomir-setup.nsi.in: the setup's caption and version record, and its question
# before a downgrade.
SETUP_CAPTION = f"Установка {PRODUCT_NAME}"


def newer_version_question(installed, offered):
    return (f"Уже установлена более новая версия {PRODUCT_NAME} ({installed}). "
            f"Заменить её версией {offered}?")


# installer/msi/larkomir.wxs.in: the Windows Installer package's refusal of a downgrade.
MSI_NEWER_VERSION_REFUSAL = (f"Уже установлена более новая версия {PRODUCT_NAME}. Чтобы установить "
                             "эту версию, сначала удалите установленную.")
