<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Commands</name>
    <message>
        <source>Try &apos;dayleaf --help&apos; for the commands.</source>
        <translation>«&#xa0;dayleaf --help&#xa0;» présente les commandes.</translation>
    </message>
    <message>
        <source>impossible date &apos;%1&apos;</source>
        <translation>date impossible&#xa0;: «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a date: give yyyy-mm-dd, today, tomorrow or yesterday</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une date&#xa0;: indiquez yyyy-mm-dd, today, tomorrow ou yesterday</translation>
    </message>
    <message>
        <source>cannot write the output</source>
        <translation>impossible d’écrire la sortie</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 demande une valeur</translation>
    </message>
    <message>
        <source>--dir needs a folder</source>
        <translation>--dir demande un dossier</translation>
    </message>
    <message>
        <source>%1: unknown option &apos;%2&apos;</source>
        <translation>%1&#xa0;: option inconnue «&#xa0;%2&#xa0;»</translation>
    </message>
    <message>
        <source>the search text is not valid UTF-8</source>
        <translation>le texte cherché n’est pas de l’UTF-8 valide</translation>
    </message>
    <message>
        <source>the event text is not valid UTF-8</source>
        <translation>le texte de l’événement n’est pas de l’UTF-8 valide</translation>
    </message>
    <message>
        <source>an event text is one line: it cannot hold a line break</source>
        <translation>le texte d’un événement tient sur une ligne&#xa0;: il ne peut pas contenir de saut de ligne</translation>
    </message>
    <message>
        <source>the event text is empty</source>
        <translation>le texte de l’événement est vide</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>impossible d’écrire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>impossible de lire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 events read, %2 added</source>
        <translation>événements lus&#xa0;: %1, ajoutés&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 simplified (timed ones as all-day, other repeat rules than every year at their first date only, line breaks and control characters in a text as blanks)</source>
        <translation>simplifiés&#xa0;: %1 (ceux qui ont une heure comme s’ils duraient la journée, les répétitions autres qu’annuelles à leur première date seulement, les sauts de ligne et caractères de contrôle d’un texte en espaces)</translation>
    </message>
    <message>
        <source>%1 without a date or a text skipped</source>
        <translation>ignorés faute de date ou de texte&#xa0;: %1</translation>
    </message>
    <message>
        <source>list takes one date</source>
        <translation>list prend une date</translation>
    </message>
    <message>
        <source>list needs both --from and --to</source>
        <translation>list demande à la fois --from et --to</translation>
    </message>
    <message>
        <source>list takes either a date or --from and --to</source>
        <translation>list prend soit une date, soit --from et --to</translation>
    </message>
    <message>
        <source>the range ends before it starts: %1 is after %2</source>
        <translation>la période finit avant de commencer&#xa0;: %1 est après %2</translation>
    </message>
    <message>
        <source>next takes no arguments</source>
        <translation>next ne prend pas d’argument</translation>
    </message>
    <message>
        <source>add needs a date and a text</source>
        <translation>add demande une date et un texte</translation>
    </message>
    <message>
        <source>search takes one text (quote it when it has blanks)</source>
        <translation>search prend un texte (entre guillemets s’il contient des espaces)</translation>
    </message>
    <message>
        <source>export takes at most one file</source>
        <translation>export prend au plus un fichier</translation>
    </message>
    <message>
        <source>import takes one file</source>
        <translation>import prend un fichier</translation>
    </message>
    <message>
        <source>subscribe takes one file or address</source>
        <translation>subscribe prend un fichier ou une adresse</translation>
    </message>
    <message>
        <source>%1 takes no arguments</source>
        <translation>%1 ne prend pas d’argument</translation>
    </message>
    <message>
        <source>unsubscribe takes one name (quote it when it has blanks)</source>
        <translation>unsubscribe prend un nom (entre guillemets s’il contient des espaces)</translation>
    </message>
</context>
<context>
    <name>Exceptions</name>
    <message>
        <source>Cannot open file %1</source>
        <translation>Impossible d’ouvrir le fichier %1</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Impossible de créer le fichier %1</translation>
    </message>
    <message>
        <source>Cannot open file %1: it is larger than %2, the most Dayleaf reads</source>
        <translation>Impossible d’ouvrir le fichier %1&#xa0;: il dépasse %2, le maximum que Dayleaf lit</translation>
    </message>
    <message>
        <source>%1 is a symbolic link that another user made in a shared folder; Dayleaf does not follow it</source>
        <translation>%1 est un lien symbolique créé par un autre utilisateur dans un dossier partagé&#xa0;; Dayleaf ne le suit pas</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Erreur d’écriture</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Erreur de lecture</translation>
    </message>
    <message>
        <source>Text exceeds memo capacity</source>
        <translation>Le texte est trop long pour le champ</translation>
    </message>
</context>
<context>
    <name>Feeds</name>
    <message>
        <source>%1 MiB</source>
        <translation>%1&#xa0;Mio</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1&#xa0;octets</translation>
    </message>
    <message>
        <source>the calendar is larger than %1</source>
        <translation>le calendrier dépasse %1</translation>
    </message>
    <message>
        <source>the data is no iCalendar calendar</source>
        <translation>les données ne sont pas un calendrier iCalendar</translation>
    </message>
    <message>
        <source>the calendar holds more than %1 events</source>
        <translation>le calendrier contient plus de %1 événements</translation>
    </message>
    <message>
        <source>the calendar lists more than %1 events on these days</source>
        <translation>le calendrier compte plus de %1 événements sur ces jours</translation>
    </message>
    <message>
        <source>the calendar&apos;s repeating events take more than %1 seconds to read</source>
        <translation>la lecture des événements répétés du calendrier prend plus de %1 secondes</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Usage: dayleaf [--dir DIR | --diary-folder] [--minimized]
       dayleaf [--dir DIR | --diary-folder] COMMAND [ARGUMENTS]
A desk calendar and diary. Keeps Events.txt and Notes.txt in the diary folder: the
current folder, or $DAYLEAF_DIR when that is set. Without a command it opens its window.

  --dir DIR       keep the diary in the folder DIR, which must exist
  --diary-folder  keep the diary in the user&apos;s diary folder: $DAYLEAF_DIR, else
                  $XDG_DATA_HOME/dayleaf (~/.local/share/dayleaf), created if missing
                  (the desktop menu starts Dayleaf this way)
  --minimized     start with only the notification-area icon showing
  --help          show this help and exit
  --version       show the version and exit

Commands (no window; --dir and --diary-folder may also follow the command word):
  list [DATE]                 the events of DATE (default today), one text per line
  list --from DATE --to DATE  every event of every day from the one date to the other,
                              as &apos;yyyy-mm-dd text&apos; lines in date order
  next                        the appointments of today still to come and of
                              tomorrow, as &apos;yyyy-mm-dd HH:MM text&apos; lines in time
                              order (an appointment: a text starting with HH:MM)
  add DATE TEXT...            add an event, as typed into that day&apos;s memo: a leading
                              &apos;*&apos; makes it yearly; a text already there adds nothing
  search TEXT                 every event whose text contains TEXT, ignoring case,
                              as &apos;yyyy-mm-dd text&apos; (&apos;mm-dd *text&apos; for yearly ones)
  export [FILE]               write the diary as iCalendar to FILE, or to standard
                              output without it
  import FILE                 add the events of an iCalendar file; importing it
                              again adds nothing
  subscribe SOURCE [--name NAME]
                              show another calendar beside the diary, read-only: an
                              https://, http:// or webcal:// address or a local .ics
                              file; fetched at once. NAME defaults to the file&apos;s name
  subscriptions               each subscription as &apos;NAME&lt;tab&gt;SOURCE&lt;tab&gt;last refresh
                              &lt;tab&gt;outcome&apos;
  unsubscribe NAME            end a subscription and drop its downloaded copy
  refresh                     fetch every subscribed calendar now, one line each;
                              the status is 1 when one failed
  list --all [DATE | --from DATE --to DATE]
                              as list, each day&apos;s own events followed by those of the
                              subscribed calendars as &apos;[NAME] text&apos;, from their last
                              downloaded copies
DATE is yyyy-mm-dd, today, tomorrow or yesterday.
Errors go to standard error; the status is then 1, or 2 for wrong arguments.
</source>
        <translation>Usage&#xa0;: dayleaf [--dir DOSSIER | --diary-folder] [--minimized]
        dayleaf [--dir DOSSIER | --diary-folder] COMMANDE [ARGUMENTS]
Un calendrier de bureau avec agenda. Tient Events.txt et Notes.txt dans le dossier de
l’agenda&#xa0;: le dossier courant, ou $DAYLEAF_DIR s’il est défini. Sans commande, il ouvre
sa fenêtre.

  --dir DOSSIER   tenir l’agenda dans le dossier DOSSIER, qui doit exister
  --diary-folder  tenir l’agenda dans le dossier d’agenda de l’utilisateur&#xa0;: $DAYLEAF_DIR,
                  sinon $XDG_DATA_HOME/dayleaf (~/.local/share/dayleaf), créé au besoin
                  (c’est ainsi que le menu du bureau lance Dayleaf)
  --minimized     démarrer avec seulement l’icône dans la zone de notification
  --help          afficher cette aide et quitter
  --version       afficher la version et quitter

Commandes (sans fenêtre&#xa0;; --dir et --diary-folder peuvent aussi suivre la commande)&#xa0;:
  list [DATE]                 les événements de DATE (par défaut aujourd’hui), un texte
                              par ligne
  list --from DATE --to DATE  chaque événement de chaque jour d’une date à l’autre, en
                              lignes &apos;yyyy-mm-dd texte&apos; dans l’ordre des dates
  next                        les rendez-vous encore à venir aujourd’hui et ceux de
                              demain, en lignes &apos;yyyy-mm-dd HH:MM texte&apos; dans l’ordre
                              des heures (un rendez-vous&#xa0;: un texte qui commence par
                              HH:MM)
  add DATE TEXTE...           ajouter un événement, comme saisi dans le champ du jour&#xa0;:
                              un &apos;*&apos; en tête le rend annuel&#xa0;; un texte déjà présent
                              n’ajoute rien
  search TEXTE                chaque événement dont le texte contient TEXTE, sans tenir
                              compte de la casse, en lignes &apos;yyyy-mm-dd texte&apos;
                              (&apos;mm-dd *texte&apos; pour les annuels)
  export [FICHIER]            écrire l’agenda en iCalendar dans FICHIER, ou sur la
                              sortie standard sans FICHIER
  import FICHIER              ajouter les événements d’un fichier iCalendar&#xa0;; le
                              réimporter n’ajoute rien
  subscribe SOURCE [--name NOM]
                              afficher un autre calendrier à côté de l’agenda, en
                              lecture seule&#xa0;: une adresse https://, http:// ou
                              webcal:// ou un fichier .ics local&#xa0;; récupéré aussitôt.
                              NOM est par défaut le nom du fichier
  subscriptions               chaque abonnement en &apos;NOM&lt;tab&gt;SOURCE&lt;tab&gt;dernière
                              actualisation&lt;tab&gt;résultat&apos;
  unsubscribe NOM             mettre fin à un abonnement et supprimer sa copie
  refresh                     récupérer maintenant chaque calendrier abonné, une ligne
                              chacun&#xa0;; le statut est 1 si l’un a échoué
  list --all [DATE | --from DATE --to DATE]
                              comme list, les événements propres de chaque jour suivis
                              de ceux des calendriers abonnés en &apos;[NOM] texte&apos;, d’après
                              leurs dernières copies
DATE est yyyy-mm-dd, today, tomorrow ou yesterday.
Les erreurs vont sur la sortie d’erreur&#xa0;; le statut est alors 1, ou 2 pour des
arguments erronés.
</translation>
    </message>
</context>
<context>
    <name>ICalendar</name>
    <message>
        <source>line %1 holds a property of more than %2 bytes</source>
        <translation>la ligne %1 contient une propriété de plus de %2 octets</translation>
    </message>
    <message>
        <source>line %1 opens a component nested more than %2 deep</source>
        <translation>la ligne %1 ouvre un composant imbriqué sur plus de %2 niveaux</translation>
    </message>
</context>
<context>
    <name>InterruptedSave</name>
    <message>
        <source>Dayleaf was stopped while it rewrote %1, which may have lost its end. %1 as it was before is kept as &quot;%2&quot;, beside it.</source>
        <translation>Dayleaf a été arrêté pendant qu’il réécrivait %1, dont la fin a pu être perdue. %1 tel qu’il était est conservé à côté sous le nom «&#xa0;%2&#xa0;».</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>Try &apos;dayleaf --help&apos; for the arguments dayleaf takes.</source>
        <translation>«&#xa0;dayleaf --help&#xa0;» présente les arguments que dayleaf accepte.</translation>
    </message>
    <message>
        <source>--dir needs a folder</source>
        <translation>--dir demande un dossier</translation>
    </message>
    <message>
        <source>unknown argument &apos;%1&apos;</source>
        <translation>argument inconnu «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Dayleaf already runs in this folder but does not answer</source>
        <translation>Dayleaf tourne déjà dans ce dossier mais ne répond pas</translation>
    </message>
    <message>
        <source>cannot return to the current folder</source>
        <translation>impossible de revenir au dossier courant</translation>
    </message>
    <message>
        <source>cannot write the output</source>
        <translation>impossible d’écrire la sortie</translation>
    </message>
</context>
<context>
    <name>StateFolder</name>
    <message>
        <source>The folder %1 is not used: %2</source>
        <translation>Le dossier %1 n’est pas utilisé&#xa0;: %2</translation>
    </message>
    <message>
        <source>it is not an absolute path</source>
        <translation>ce n’est pas un chemin absolu</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>c’est un lien symbolique</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>ce n’est pas un dossier</translation>
    </message>
    <message>
        <source>it belongs to another user (uid %1)</source>
        <translation>il appartient à un autre utilisateur (uid %1)</translation>
    </message>
    <message>
        <source>others may write to it</source>
        <translation>d’autres peuvent y écrire</translation>
    </message>
</context>
<context>
    <name>Subscriptions</name>
    <message>
        <source>cannot write the output</source>
        <translation>impossible d’écrire la sortie</translation>
    </message>
    <message>
        <source>%1: [subscriptions] timeout-seconds=%2 is not a number of seconds from 1 to 3600; %3 seconds are used</source>
        <translation>%1&#xa0;: [subscriptions] timeout-seconds=%2 n’est pas un nombre de secondes de 1 à 3600&#xa0;; %3 secondes sont utilisées</translation>
    </message>
    <message>
        <source>cannot load the fetcher: %1</source>
        <translation>impossible de charger le module de récupération&#xa0;: %1</translation>
    </message>
    <message>
        <source>dayleaf-fetch.so is missing</source>
        <translation>dayleaf-fetch.so est absent</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Calendrier</translation>
    </message>
    <message>
        <source>1 event</source>
        <translation>1 événement</translation>
    </message>
    <message>
        <source>%1 events</source>
        <translation>%1 événements</translation>
    </message>
    <message>
        <source>the copy of %1 is kept</source>
        <translation>la copie du %1 est conservée</translation>
    </message>
    <message>
        <source>there is no copy yet</source>
        <translation>il n’y a pas encore de copie</translation>
    </message>
    <message>
        <source>it is no calendar Dayleaf can read: %1</source>
        <translation>ce n’est pas un calendrier que Dayleaf sait lire&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1: updated, %2</source>
        <translation>%1&#xa0;: mis à jour, %2</translation>
    </message>
    <message>
        <source>%1: unchanged, %2</source>
        <translation>%1&#xa0;: inchangé, %2</translation>
    </message>
    <message>
        <source>subscribe needs a file or an address</source>
        <translation>subscribe demande un fichier ou une adresse</translation>
    </message>
    <message>
        <source>a file whose name holds a tab or a line break cannot be subscribed to</source>
        <translation>impossible de s’abonner à un fichier dont le nom contient une tabulation ou un saut de ligne</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no https://, http:// or webcal:// address</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une adresse https://, http:// ou webcal://</translation>
    </message>
    <message>
        <source>the address %1 holds a password, and Dayleaf keeps no password in Subscriptions.txt, which is synced with the diary as plain text; give the address without it (a calendar&apos;s secret address needs no password)</source>
        <translation>l’adresse %1 contient un mot de passe, et Dayleaf ne garde aucun mot de passe dans Subscriptions.txt, synchronisé avec l’agenda en clair&#xa0;; donnez l’adresse sans lui (l’adresse secrète d’un calendrier n’a pas besoin de mot de passe)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be a name: %2</source>
        <translation>«&#xa0;%1&#xa0;» ne peut pas être un nom&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 is subscribed to already, as %2</source>
        <translation>%1 est déjà abonné, sous le nom %2</translation>
    </message>
    <message>
        <source>there is a subscription named %1 already</source>
        <translation>il existe déjà un abonnement nommé %1</translation>
    </message>
    <message>
        <source>cannot subscribe to %1: %2</source>
        <translation>impossible de s’abonner à %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot subscribe to %1: it is no calendar Dayleaf can read: %2</source>
        <translation>impossible de s’abonner à %1&#xa0;: ce n’est pas un calendrier que Dayleaf sait lire&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1: subscribed, %2</source>
        <translation>%1&#xa0;: abonné, %2</translation>
    </message>
    <message>
        <source>never</source>
        <translation>jamais</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>not fetched yet</source>
        <translation>pas encore récupéré</translation>
    </message>
    <message>
        <source>there is no subscription named %1</source>
        <translation>il n’existe pas d’abonnement nommé %1</translation>
    </message>
    <message>
        <source>the cached copy %1 is larger than %2 MB</source>
        <translation>la copie en cache %1 dépasse %2&#xa0;Mo</translation>
    </message>
    <message>
        <source>the calendar is larger than %1 MB, the most Dayleaf takes</source>
        <translation>le calendrier dépasse %1&#xa0;Mo, le maximum que Dayleaf accepte</translation>
    </message>
    <message>
        <source>it was redirected to %1, which Dayleaf does not follow</source>
        <translation>il a été redirigé vers %1, que Dayleaf ne suit pas</translation>
    </message>
    <message>
        <source>the server answered %1 %2</source>
        <translation>le serveur a répondu %1 %2</translation>
    </message>
    <message>
        <source>no answer came within %1 seconds</source>
        <translation>aucune réponse n’est venue en %1 secondes</translation>
    </message>
    <message>
        <source>it was redirected more than %1 times</source>
        <translation>il a été redirigé plus de %1 fois</translation>
    </message>
    <message>
        <source>it was redirected from https to http, which Dayleaf does not follow</source>
        <translation>il a été redirigé de https vers http, ce que Dayleaf ne suit pas</translation>
    </message>
    <message>
        <source>cannot fetch it: %1</source>
        <translation>impossible de le récupérer&#xa0;: %1</translation>
    </message>
    <message>
        <source>it is no https://, http:// or webcal:// address</source>
        <translation>ce n’est pas une adresse https://, http:// ou webcal://</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1; the copy of %2 is shown</source>
        <translation>%1&#xa0;; la copie du %2 est affichée</translation>
    </message>
    <message>
        <source>%1; there is no copy yet</source>
        <translation>%1&#xa0;; il n’y a pas encore de copie</translation>
    </message>
    <message>
        <source>a name cannot be empty</source>
        <translation>un nom ne peut pas être vide</translation>
    </message>
    <message>
        <source>a name cannot begin or end with a blank</source>
        <translation>un nom ne peut pas commencer ni finir par une espace</translation>
    </message>
    <message>
        <source>a name cannot begin with &apos;#&apos;</source>
        <translation>un nom ne peut pas commencer par «&#xa0;#&#xa0;»</translation>
    </message>
    <message>
        <source>a name cannot hold a tab or a line break</source>
        <translation>un nom ne peut contenir ni tabulation ni saut de ligne</translation>
    </message>
    <message>
        <source>%1 is larger than 1 MiB: it is no list of subscriptions that Dayleaf wrote</source>
        <translation>%1 dépasse 1&#xa0;Mio&#xa0;: ce n’est pas une liste d’abonnements écrite par Dayleaf</translation>
    </message>
</context>
<context>
    <name>TDiaryLock</name>
    <message>
        <source>Cannot lock the diary folder %1: %2</source>
        <translation>Impossible de verrouiller le dossier de l’agenda %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>le dossier n’existe pas</translation>
    </message>
    <message>
        <source>another Dayleaf is still saving there</source>
        <translation>un autre Dayleaf y enregistre encore</translation>
    </message>
</context>
<context>
    <name>TEvents</name>
    <message>
        <source>%1 holds a NUL byte, and Dayleaf reads it only up to there.</source>
        <translation>%1 contient un octet NUL, et Dayleaf ne le lit que jusque-là.</translation>
    </message>
    <message>
        <source>The whole file is kept as &quot;%1&quot;, beside it.</source>
        <translation>Le fichier entier est conservé à côté sous le nom «&#xa0;%1&#xa0;».</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>%1 could not be read when Dayleaf started, so it is not overwritten: changes to it are not saved</source>
        <translation>%1 n’a pas pu être lu au démarrage de Dayleaf et n’est donc pas écrasé&#xa0;: ses modifications ne sont pas enregistrées</translation>
    </message>
    <message>
        <source>Dayleaf %1 – by its authors</source>
        <translation>Dayleaf %1 – par ses auteurs</translation>
    </message>
    <message>
        <source>Events for %1</source>
        <translation>Événements du %1</translation>
    </message>
    <message>
        <source>Calendar, %1</source>
        <translation>Calendrier, %1</translation>
    </message>
    <message>
        <source>Show notes</source>
        <translation>Afficher les notes</translation>
    </message>
    <message>
        <source>Hide notes</source>
        <translation>Masquer les notes</translation>
    </message>
    <message>
        <source>Month:</source>
        <translation>Mois&#xa0;:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Année&#xa0;:</translation>
    </message>
    <message>
        <source>Events for the selected day:</source>
        <translation>Événements du jour choisi&#xa0;:</translation>
    </message>
    <message>
        <source>Notes / Ideas / Tasks:</source>
        <translation>Notes / Idées / Tâches&#xa0;:</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Année</translation>
    </message>
    <message>
        <source>Notes, ideas and tasks</source>
        <translation>Notes, idées et tâches</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Mois précédent</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Mois suivant</translation>
    </message>
    <message>
        <source>Previous year</source>
        <translation>Année précédente</translation>
    </message>
    <message>
        <source>Next year</source>
        <translation>Année suivante</translation>
    </message>
    <message>
        <source>%1 could not be read when Dayleaf started and has not been overwritten: what was typed into it in this session is not saved.</source>
        <translation>%1 n’a pas pu être lu au démarrage de Dayleaf et n’a pas été écrasé&#xa0;: ce qui y a été saisi pendant cette session n’est pas enregistré.</translation>
    </message>
    <message>
        <source>%1 and %2 could not be read when Dayleaf started and have not been overwritten: what was typed into it in this session is not saved.</source>
        <translation>%1 et %2 n’ont pas pu être lus au démarrage de Dayleaf et n’ont pas été écrasés&#xa0;: ce qui y a été saisi pendant cette session n’est pas enregistré.</translation>
    </message>
    <message>
        <source>Close Dayleaf anyway?</source>
        <translation>Fermer Dayleaf quand même&#xa0;?</translation>
    </message>
    <message>
        <source>No folder took a rescue file; what could not be saved follows:</source>
        <translation>Aucun dossier n’a accepté de fichier de secours&#xa0;; voici ce qui n’a pas pu être enregistré&#xa0;:</translation>
    </message>
    <message>
        <source>What could not be saved was kept in &quot;%1&quot;</source>
        <translation>Ce qui n’a pas pu être enregistré est conservé dans «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>The whole file is kept as &quot;%1&quot;, beside it.</source>
        <translation>Le fichier entier est conservé à côté sous le nom «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>%1 holds characters the notes pad cannot keep.</source>
        <translation>%1 contient des caractères que le bloc-notes ne peut pas conserver.</translation>
    </message>
    <message>
        <source>%1 was changed by another program while you were typing in it. Your notes are saved in %1; the other text is kept unchanged in &quot;%2&quot;.</source>
        <translation>%1 a été modifié par un autre programme pendant que vous y écriviez. Vos notes sont enregistrées dans %1&#xa0;; l’autre texte est conservé tel quel dans «&#xa0;%2&#xa0;».</translation>
    </message>
    <message>
        <source>%1: [calendar] first-day-of-week=%2 is not a day from monday to sunday; the week starts on %3</source>
        <translation>%1&#xa0;: [calendar] first-day-of-week=%2 n’est pas un jour de monday à sunday&#xa0;; la semaine commence le %3</translation>
    </message>
    <message>
        <source>%1: [calendar] week-numbers=%2 is neither true nor false; the week numbers stay hidden</source>
        <translation>%1&#xa0;: [calendar] week-numbers=%2 n’est ni true ni false&#xa0;; les numéros de semaine restent masqués</translation>
    </message>
    <message>
        <source>the setting of the week numbers cannot be saved in %1</source>
        <translation>le réglage des numéros de semaine ne peut pas être enregistré dans %1</translation>
    </message>
    <message>
        <source>Subscribed events for %1</source>
        <translation>Événements abonnés du %1</translation>
    </message>
    <message>
        <source>Subscribed calendars:</source>
        <translation>Calendriers abonnés&#xa0;:</translation>
    </message>
</context>
<context>
    <name>TMyCalendar</name>
    <message>
        <source>today</source>
        <translation>aujourd’hui</translation>
    </message>
    <message>
        <source>has events</source>
        <translation>a des événements</translation>
    </message>
    <message>
        <source>yearly event</source>
        <translation>événement annuel</translation>
    </message>
    <message>
        <source>1 subscribed event</source>
        <translation>1 événement abonné</translation>
    </message>
    <message>
        <source>%1 subscribed events</source>
        <translation>%1 événements abonnés</translation>
    </message>
</context>
<context>
    <name>TNotifier</name>
    <message>
        <source>no notification server, reminders are not shown (%1)</source>
        <translation>aucun serveur de notifications, les rappels ne sont pas affichés (%1)</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Rappeler plus tard</translation>
    </message>
</context>
<context>
    <name>TReminderPlanner</name>
    <message>
        <source>Today, %1</source>
        <translation>Aujourd’hui, %1</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>et %1 de plus</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Maintenant</translation>
    </message>
    <message>
        <source>In 1 minute</source>
        <translation>Dans 1 minute</translation>
    </message>
    <message numerus="yes">
        <source>In %n minutes</source>
        <translation>
            <numerusform>Dans %n minute</numerusform>
            <numerusform>Dans %n minutes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TSingleInstance</name>
    <message>
        <source>and %1, so more than one window may open on a diary</source>
        <translation>et %1&#xa0;; plusieurs fenêtres peuvent donc s’ouvrir sur un même agenda</translation>
    </message>
    <message>
        <source>the one window per diary is kept through %1 instead</source>
        <translation>la fenêtre unique par agenda est assurée à la place par %1</translation>
    </message>
</context>
<context>
    <name>TTray</name>
    <message>
        <source>Start at login</source>
        <translation>Lancer à l’ouverture de session</translation>
    </message>
    <message>
        <source>Remind me</source>
        <translation>Me le rappeler</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Hide Dayleaf</source>
        <translation>Masquer Dayleaf</translation>
    </message>
    <message>
        <source>Show Dayleaf</source>
        <translation>Afficher Dayleaf</translation>
    </message>
    <message>
        <source>No events today</source>
        <translation>Aucun événement aujourd’hui</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>et %1 de plus</translation>
    </message>
    <message>
        <source>Week numbers</source>
        <translation>Numéros de semaine</translation>
    </message>
</context>
<context>
    <name>TWeekNumbers</name>
    <message>
        <source>Week numbers</source>
        <translation>Numéros de semaine</translation>
    </message>
</context>
<context>
    <name>TWindowFeeds</name>
    <message>
        <source>Subscribed calendars cannot be shown: %1</source>
        <translation>Impossible d’afficher les calendriers abonnés&#xa0;: %1</translation>
    </message>
    <message>
        <source>Subscribed calendars cannot be refreshed: %1</source>
        <translation>Impossible d’actualiser les calendriers abonnés&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>TWindowReminders</name>
    <message>
        <source>%1: [reminders] enabled=%2 is neither true nor false; reminders stay on</source>
        <translation>%1&#xa0;: [reminders] enabled=%2 n’est ni true ni false&#xa0;; les rappels restent actifs</translation>
    </message>
    <message>
        <source>%1: [reminders] lead-minutes=%2 is not a number of minutes from 0 to 1439; the warning comes %3 minutes before</source>
        <translation>%1&#xa0;: [reminders] lead-minutes=%2 n’est pas un nombre de minutes de 0 à 1439&#xa0;; le rappel vient %3 minutes avant</translation>
    </message>
    <message>
        <source>the setting of the reminders cannot be saved in %1</source>
        <translation>le réglage des rappels ne peut pas être enregistré dans %1</translation>
    </message>
    <message>
        <source>the day told of cannot be remembered (%1); the next start tells it again</source>
        <translation>le jour déjà rappelé ne peut pas être noté (%1)&#xa0;; le prochain démarrage le rappellera encore</translation>
    </message>
</context>
</TS>
