// The phrase patterns the question rules match. The first group decides the kinds, labels and
// confidences of cards; the rest covers spoken interviewer English as transcribers return it,
// mostly lower case and without punctuation, so those match words, not sentence marks. All are
// case-insensitive and tested on text whose curly apostrophes were made straight.

export const TRAILING_CONNECTIVE =
  /\b(and|or|but|so|because|when|while|if|that|which|who|what|where|why|how|with|for|to|in|on|of|at|from|about|into|like|as|is|are|was|were|be|can|could|would|should|will|do|does|did|have|has|had|a|an|the|your|our|their|this|these|those|um|uh)\s*$/i;
export const INTRODUCTION =
  /^(hi|hello|hey|good (morning|afternoon|evening)|welcome|thanks? (you )?for (joining|coming|your time)|nice to (meet|see) you|my name is|i('| a)m [a-z]+ (and|from|,)|i am the|i('| wi)ll be (your|the) interviewer|can you hear me|is my (audio|screen|video)|are you able to see)\b/i;
export const INSTRUCTION =
  /^(let me (explain|share|show|give|walk you through|start|tell you)|i('| wi)ll (share|explain|show|start|give)|first,? (i|let me)|so (first|today)|today we('| wi)ll|we('| wi)ll (start|begin|move|go)|please (take a moment|go ahead and (open|share))|take your time|feel free to|you can (start|begin) (when|whenever))/i;
export const QUESTION_OPENER =
  /^(so,? |okay,? |ok,? |alright,? |great,? |and |now,? |next,? )*(what|why|how|when|where|who|whom|which|can you|could you|would you|will you|do you|did you|have you|are you|were you|is there|is it|tell (me|us)|walk (me|us)|describe|explain|give (me|us)|share|talk (me|us)? ?(about|through)|imagine|suppose|what if|how would|how do|how did|design|implement|write (a|an|me)|compare|define|list)\b/i;
// No closing boundary: "scal" also takes "scaling", "concurren" takes "concurrency".
export const TECHNICAL =
  /\b(api|database|sql|nosql|index|query|cache|caching|thread|concurren|async|algorithm|complexity|big ?o|array|linked list|hash ?map|tree|graph|recursion|dynamic programming|design (a|an) |system design|scal|microservice|kubernetes|docker|aws|azure|gcp|cloud|java|python|javascript|typescript|react|node|spring|dependency injection|oop|polymorphism|inheritance|interface|rest|graphql|http|tcp|load balanc|kafka|redis|latency|throughput|memory|garbage collect|unit test|ci\/cd|git|deploy)/i;
export const BEHAVIORAL =
  /\b(tell me about a time|describe a (time|situation)|give (me|us) an example|a time when|conflict|disagree|challenge|mistake|fail(ed|ure)|proud|difficult|deadline|pressure|feedback|leadership|lead a team|stakeholder|prioriti[sz]e|strength|weakness|why (do you want|should we hire)|where do you see yourself)\b/i;
export const CLARIFICATION =
  /^(does that make sense|is that clear|any questions( for (me|us))?|do you have any questions|did you understand|are you (clear|with me))\b/i;
export const FOLLOW_UP =
  /^(and |so |okay,? so |what about|how about|why (is|did|would) that|can you (elaborate|expand|go deeper)|could you (elaborate|expand)|tell me more|follow(ing)? up|on that (note|point))/i;
export const ANSWER_LIKE_START =
  /^(i think|i would|i'd|in my (experience|last|previous|current)|at my (last|previous|current)|i (have|worked|built|led|used|designed))\b/i;
export const SELF_INTRODUCTION_REQUEST = /about yourself|your background/i;
export const IMPERATIVE_OPENER = /^(tell|walk|describe|explain|design|implement|write|compare|define)\b/i;

// Spoken forms beyond the patterns above.

/** One word or phrase people say before getting to the point: "um", "right so", "cool and". */
export const LEADING_FILLER = new RegExp(
  "^(?:u+m+|u+h+|uhm|huh|erm?|ah+|oh+|hm+|mm+|mhm|so|okay|ok|alright|all right|right|yeah|yes|yep|sure|cool|" +
    "great|good|nice|perfect|awesome|excellent|brilliant|lovely|wonderful|fantastic|interesting|fair enough|" +
    "got it|gotcha|i see|(?:that )?makes sense|that's (?:great|fair|good|helpful|interesting)|" +
    "thank you(?: so much)?|thanks|and|but|now|next|then|well|anyway|anyways|also|like|you know|i mean|" +
    "let's see|moving on)[,.!]?(?: |$)",
  "i",
);

/** A whole utterance that is a question even though it is shorter than three words. */
export const SHORT_FOLLOW_UP =
  /^(?:why|why not|why so|why's that|why is that|how so|how come|like what|such as|meaning what|in what way|what else|anything else|any others|what happened|what then|then what|how much|how many|how long|how often|which one|what for)\??$/i;

// Words that can stand as the subject right after an auxiliary verb ("does your…", "is there…").
const SUBJECT =
  "(?:i|you|we|they|he|she|it|that|this|these|those|there|your|our|their|my|his|her|its|the|a|an|any|some|each|every|one|anyone|anything|anybody|someone|something|everyone|everything|people)";
const PERSONAL_PRONOUN = "(?:i|i'm|i'd|i've|i'll|you|you're|you'd|you've|you'll|we|we're|we'd|we've|we'll|they|they're|they'd|they've|he|she|it|it's)";
const AUXILIARY =
  "(?:is|are|was|were|do|does|did|have|has|had|can|could|would|will|should|shall|might|must|may|isn't|aren't|wasn't|weren't|don't|doesn't|didn't|haven't|hasn't|can't|couldn't|wouldn't|won't|shouldn't)";
const QUESTION_WORD = "(?:what|how|why|where|when|which|who|whom)";
const DETERMINER = "(?:the|a|an|this|that|these|those|our|my|their|his|her|its|your|some|any)";

/** A question that opens with an auxiliary verb and its subject: "does your solution…", "should we…". */
export const AUXILIARY_OPENER = new RegExp(`^${AUXILIARY} ${SUBJECT}\\b`, "i");

/** Asking without a question form: "talk to me about…", "i'd love to hear…", "let's design…". */
export const INDIRECT_OPENER = new RegExp(
  "^(?:talk (?:to )?(?:me|us) (?:about|through)|(?:run|take|walk) (?:me|us) through|help (?:me|us) understand|" +
    "i(?:'d| would) (?:love|like|be (?:curious|interested)) to (?:hear|know|understand|learn|see)|" +
    "i(?:'d| would) like you to|i want you to|(?:what )?i'd like (?:you to|to (?:hear|know|see|understand)) |" +
    "i(?:'m| am) (?:curious|wondering)|i was wondering|i wonder|i(?:'m| am) interested (?:in|to) (?:how|what|why|whether|if|hearing|know|hear|your)|" +
    "i want(?:ed)? to (?:hear|know|understand|ask|learn)|" +
    "let's (?:design|build|estimate|sketch|model|calculate|work out|figure out)|" +
    "estimate|calculate|sketch|outline)\\b",
  "i",
);

/**
 * A question word straight after which comes a subject opens a statement, not a question: "what we
 * are hiring for is…", "how you handle feedback matters". "Why the…" is left out: "why the rewrite"
 * asks.
 */
export const QUESTION_WORD_THEN_SUBJECT = new RegExp(
  `^(?:${QUESTION_WORD}|whatever|however|whenever|wherever) (?:${PERSONAL_PRONOUN}|people|everyone|everybody|someone|our|my|their|his|her|its|this)\\b|^(?:what|how|where|when|who|which) (?:the|a|an|that|these|those)\\b|` +
    // "How much traffic we get…", "what tools you use…": a subject follows the question phrase.
    `^(?:how (?:much|many)|what|which)(?: (?!${AUXILIARY}\\b|'s\\b|(?:when|if|because|while|after|before|until|once|that|to)\\b)[a-z']+){1,2} (?:${PERSONAL_PRONOUN}|(?:most|many|some|few|all) (?:people|candidates|teams|engineers|folks|companies))\\b|` +
    `^(?:what|how|where|who) (?:most|many|some|few|all) (?:people|candidates|teams|engineers|folks|companies)\\b|` +
    // "What stood out to me was…", "what worries us is…": the question word's clause is the subject.
    `^(?:what|how|where|why)\\b(?:(?! you\\b| your\\b)[a-z' ]){0,40}\\b(?:me|us) (?:is|was)\\b|` +
    // "When" and "where" ask only with an auxiliary next ("when did…", "where else have…");
    // otherwise they open a time or place: "when things go wrong here…".
    `^(?:when|where) (?!(?:${AUXILIARY}|exactly|else|specifically|roughly|abouts)\\b)`,
  "i",
);

/** "which" carrying on the sentence before it: "which is fine for a first version", "which means…". */
export const RELATIVE_WHICH =
  /^which (?:means|meant|sounds|sounded|gives|gave|leads|led|brings|brought|lets|explains|would (?:be|mean|make|give)|(?:is|was|'s) (?:(?:also|totally|perfectly|really|pretty|kind of|sort of|actually|exactly|probably|quite|very|just|still|usually) )*(?:fine|okay|ok|good|great|cool|nice|normal|common|expected|fair|reasonable|interesting|important|about|roughly|around|basically|why|what|where|how|when|a (?:good|great|fair|common|nice|big|reasonable)))\b/i;

/** A sentence that only says what is good or odd about something: "what's interesting about this case is…". */
export const WHAT_IS_REMARK =
  /^what's (?:(?:really|also|so|kind of) )?(?:interesting|nice|great|cool|important|tricky|hard|good|neat|funny|unique|special|different|exciting|fun|nice) (?:about|is|here)\b/i;

/** Greetings and call set-up that the base introduction pattern does not list. */
export const GREETING = new RegExp(
  "^(?:how (?:are|r) (?:you|things)(?: doing| going)?|how's (?:it going|everything|things|your (?:day|week|morning|afternoon|evening))|" +
    "how is (?:it going|everything|your (?:day|week|morning|afternoon|evening))|how have you been|" +
    "how (?:was|were) your (?:day|week|weekend|morning|trip|journey|flight|commute|holidays?)|" +
    "hope you(?:'re| are) (?:well|doing well|having)|(?:can|could) you (?:see|hear) (?:me|us|my screen|the screen|it)|" +
    "do you see my screen|can everyone (?:see|hear)|am i (?:audible|coming through)|is (?:this|now) (?:still )?a good time|" +
    "did you (?:find|get to|manage to find) (?:the |our |us|here|it)[a-z' ]{0,24}(?:okay|ok|alright|all right|fine|easily)|" +
    "did you have a (?:good|nice|great|lovely) (?:weekend|day|week|trip|break)|" +
    "(?:thanks|thank you)(?: so much)? for (?:taking|making) (?:the )?time|(?:good|great|lovely|nice) to (?:finally )?(?:meet|see) you|" +
    "pleasure to meet you)\\b",
  "i",
);

/** Instructions about the interview itself that the base instruction pattern does not list. */
export const INSTRUCTION_MORE = new RegExp(
  "^(?:(?:just )?(?:tell me|let me know) (?:when|once|if) you|share your screen|go ahead and|feel free|" +
    "take (?:a|your) (?:minute|moment|second|few|couple)|(?:whenever|when) you(?:'re| are) ready|ready when you are|are you ready|" +
    "you (?:can|may|should|don't need to|do not need to|don't have to) (?:assume|use|start|begin|ignore|skip|pick|choose|draw|write|code|ask|take|look|google|search|stop)|" +
    "(?:don't|do not) worry about|no need to|assume (?:that|we|you|the|there)|think out loud|try to |keep it (?:to|under|short|brief)|" +
    "i(?:'m| am) going to (?:paste|share|send|drop|put|give|stop|switch|move|pull|hand|ask|take|start)|" +
    "i(?:'ll| will) (?:paste|share|send|drop|put|give|stop|switch|move|pull|hand|ask|take|leave|tell|start|explain|show)|" +
    "let me (?:paste|drop|pull up|stop|pause|grab|give|share|show|explain|start|tell|walk|check|find)|" +
    "let's (?:start|begin|get started|move on|move|switch|jump|go|spend|take|kick off|wrap up|pause|focus|stick|keep|leave|come back|get into|continue|dive in)|" +
    "(?:shall|should|can|could) (?:we|i) (?:start|begin|get started|move on|jump|kick off|wrap up|switch|pause|stop|share|go ahead|take)|" +
    "how about (?:we|i) |why don't (?:we|i) |" +
    "we(?:'ll| will) (?:start|begin|move|go|switch|have|spend|leave|do|talk|look)|we(?:'re| are) going to (?:start|begin|move|go|switch|spend|do|look|talk)|" +
    "(?:the )?next (?:step|part|round|section) (?:is|will|would)|jot down|i'd like to keep|" +
    "(?:you|we) have (?:about |roughly |around )?[a-z]+ minutes|(?:give|bear with) me (?:a|one|just a) (?:second|sec|moment|minute)|" +
    "bear with me|(?:hold|hang) on)",
  "i",
);

// Later in an unpunctuated sentence only a strong question form starts a new clause: a question
// word and then an auxiliary, or an auxiliary with a subject such as "you" that statements don't put
// after it.
const QUESTION_PHRASE_HEAD = `(?: (?!${PERSONAL_PRONOUN}\\b|${DETERMINER}\\b)[a-z']+(?: (?!${PERSONAL_PRONOUN}\\b)[a-z']+){0,3})?`;
export const LATER_QUESTION_CLAUSE = new RegExp(
  // After a noun, "who" and "which" straight before an auxiliary start a relative clause: "an
  // engineer who can own…", "the payments team which is about ten people".
  `^(?:(?:(?:what|how|why|where|when)(?: exactly| else| specifically| actually| really)?${QUESTION_PHRASE_HEAD}|(?:which|who|whom) [a-z']+${QUESTION_PHRASE_HEAD}) ${AUXILIARY}\\b|` +
    `${QUESTION_WORD}(?:'s|'re) ${SUBJECT}\\b|` +
    "how (?:many|much|long|often|big|fast|far|well|confident|likely|sure)\\b|" +
    "(?:what|who|which \\w+) (?:happens|happened|changed|went|caused|made|makes|drives|drove|broke|breaks)\\b|" +
    "(?:do|does|did|can|could|would|will|should|have|has) (?:you|we|they|that|this|your|our)\\b|" +
    "(?:is|are|was|were) (?:you\\b(?! know\\b)|there (?:a|an|any|anything|anyone|some|something|another|enough|room|one)\\b)|" +
    // Not "the reason is that we…": only what asks about the thing just said.
    "(?:is|was) (?:that|this|it) (?:going|okay|ok|alright|all right|right|fine|true|correct|fair|enough|possible|realistic|reasonable|something|a problem|an issue)\\b|" +
    "tell (?:me|us) (?:about|how|what|why|more|a bit|a little|where|when|which|who)\\b|(?:walk|talk|take|run) (?:me|us) through|" +
    "help (?:me|us) understand|i'd (?:love|like) to (?:hear|know|understand)|i'm curious|what about|how about|what if)",
  "i",
);

/** Words after which a question form is part of the statement: "we know how many…", "that's what would…". */
export const EMBEDDING_WORD =
  /^(?:know|knows|knew|understand|understood|see|saw|seen|show|shows|showed|tell|told|ask|asked|asking|wonder|wondering|explain|explained|decide|decided|figure|sure|about|on|of|in|to|for|at|with|from|by|is|was|are|were|be|been|that|that's|it's|this|care|matter|matters|depends|depend|learn|learned|remember|forget|idea|notice|noticed|discuss|describe|hear|heard|think|mean|guess|say|said|exactly|like|check|find|found|out|regardless|what|how|why|where|when|which|who|whom|i|you|we|they|he|she|it)$/i;

/** A word that makes a final "that" start a relative clause rather than stand as an object. */
export const THAT_OPENS_CLAUSE_AFTER =
  /^(?:the|a|an|this|that|these|those|our|my|their|his|her|its|your|some|any|every|each|one|sure|true|think|thinking|say|said|mean|means|believe|realise|realize|so|such|given|assuming|ensure|guarantee|prove|is|was|are|were)$/i;

export const PREPOSITION = /^(?:with|for|to|in|on|of|at|from|about|into|like|after|before|over|by|than|behind|out|up|through|under)$/i;

/** An auxiliary with a pronoun subject after it: the question word fronted the object. */
export const PRONOUN_SUBJECT_INVERSION = new RegExp(
  `\\b(?:${AUXILIARY}|'s|'re|'d) (?:i|you|we|they|he|she|it|that|this|these|those|people)\\b`,
  "i",
);
export const DETERMINER_WORD = new RegExp(`^${DETERMINER}$`, "i");
export const AUXILIARY_WORD = new RegExp(`^${AUXILIARY}$`, "i");
